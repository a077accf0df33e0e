#include "engine/render/MeshRenderer.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

void MeshRenderer::Draw(DrawContext& ctx) {
    const std::size_t n = mesh.vertices.size();
    if (n == 0 || mesh.triangles.size() < 3) return;
    Affine2D m = WorldMatrixFor(ctx);
    std::vector<Vertex> verts(n);
    for (std::size_t i = 0; i < n; ++i) {
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        c = {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        // The software renderer refuses coordinates outside [0, 1].
        uv = {std::clamp(uv.x, 0.f, 1.f), std::clamp(uv.y, 0.f, 1.f)};
        verts[i] = {ctx.camera.WorldToTargetPoint(m.Apply(mesh.vertices[i])), c, uv};
    }
    // A triangle naming a vertex that is not there is left out rather than read past the end.
    std::vector<int> tris;
    tris.reserve(mesh.triangles.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        auto ok = [n](int v) { return v >= 0 && static_cast<std::size_t>(v) < n; };
        if (ok(a) && ok(b) && ok(c)) tris.insert(tris.end(), {a, b, c});
    }
    Submit(ctx, material.mainTexture, verts.data(), verts.size(), tris.data(), tris.size());
}

}  // namespace pk
