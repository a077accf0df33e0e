#include "engine/render/DrawList.hpp"

namespace pk {

void DrawList::Clear() {
    displayOffset = {};
    vertices.clear();
    indices.clear();
    commands.clear();
    passes.clear();
    frameEffects.clear();
}

bool DrawList::Extends(const std::shared_ptr<const Image>& texture) const {
    return !commands.empty() && commands.back().texture == texture &&
           (passes.empty() || passes.back().firstCommand < commands.size());
}

void DrawList::AddTriangles(const std::shared_ptr<const Image>& texture, const Vertex* verts,
                            std::size_t vertexCount, const int* tris, std::size_t indexCount) {
    if (indexCount == 0) return;
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    if (!Extends(texture)) {
        DrawCommand c;
        c.texture = texture;
        c.firstIndex = static_cast<std::uint32_t>(indices.size());
        commands.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(base + tris[i]);
    commands.back().indexCount += static_cast<std::uint32_t>(indexCount);
}

void DrawList::AddQuad(const std::shared_ptr<const Image>& texture, const Vertex (&corners)[4]) {
    AddQuadFrom(texture, &corners[0]);
}

void DrawList::AddQuadFrom(const std::shared_ptr<const Image>& texture, const Vertex* corners) {
    // Two triangles sharing the tl-br diagonal, starting at the top left: the software renderer
    // copies an axis-aligned pair in this order as a rectangle, pixel for pixel (other orders
    // come out resampled). Most of a frame is quads: written straight in, no loop.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners, corners + 4);
    if (!Extends(texture)) {
        DrawCommand c;
        c.texture = texture;
        c.firstIndex = static_cast<std::uint32_t>(indices.size());
        commands.push_back(std::move(c));
    }
    const std::size_t at = indices.size();
    indices.resize(at + 6);
    int* out = indices.data() + at;
    out[0] = base + 1;
    out[1] = base + 2;
    out[2] = base + 3;
    out[3] = base + 1;
    out[4] = base + 3;
    out[5] = base;
    commands.back().indexCount += 6;
}

void DrawList::AddQuads(const std::shared_ptr<const Image>* const* textures, const Vertex* corners,
                        std::size_t count) {
    if (count == 0) return;
    const std::size_t v0 = vertices.size(), i0 = indices.size();
    vertices.insert(vertices.end(), corners, corners + 4 * count);
    indices.resize(i0 + 6 * count);
    int* out = indices.data() + i0;
    for (std::size_t k = 0; k < count; ++k, out += 6) {
        const int base = static_cast<int>(v0 + 4 * k);
        out[0] = base + 1;
        out[1] = base + 2;
        out[2] = base + 3;
        out[3] = base + 1;
        out[4] = base + 3;
        out[5] = base;
        if (!Extends(*textures[k])) {
            DrawCommand c;
            c.texture = *textures[k];
            c.firstIndex = static_cast<std::uint32_t>(i0 + 6 * k);
            commands.push_back(std::move(c));
        }
        commands.back().indexCount += 6;
    }
}

}  // namespace pk
