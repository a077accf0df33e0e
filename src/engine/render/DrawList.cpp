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

void DrawList::AddTriangles(const std::shared_ptr<const Image>& texture, const Vertex* verts,
                            std::size_t vertexCount, const int* tris, std::size_t indexCount) {
    if (indexCount == 0) return;
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    bool extend = !commands.empty() && commands.back().texture == texture &&
                  (passes.empty() || passes.back().firstCommand < commands.size());
    if (!extend) {
        DrawCommand c;
        c.texture = texture;
        c.firstIndex = static_cast<std::uint32_t>(indices.size());
        commands.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(base + tris[i]);
    commands.back().indexCount += static_cast<std::uint32_t>(indexCount);
}

void DrawList::AddQuad(const std::shared_ptr<const Image>& texture, const Vertex (&corners)[4]) {
    // Two triangles sharing the tl-br diagonal, starting at the top left: the software renderer
    // copies an axis-aligned pair in this order as a rectangle, pixel for pixel (other orders
    // come out resampled).
    static constexpr int kTris[6] = {1, 2, 3, 1, 3, 0};
    AddTriangles(texture, corners, 4, kTris, 6);
}

}  // namespace pk
