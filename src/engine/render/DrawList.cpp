#include "engine/render/DrawList.hpp"

namespace pk {

void DrawList::Clear() {
    displayOffset = {};
    vertices.clear();
    indices.clear();
    kept_.resize(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) kept_[i] = std::move(commands[i].texture);
    commands.clear();
    passes.clear();
    frameEffects.clear();
}

bool DrawList::Extends(const std::shared_ptr<const Image>& texture) const {
    return !commands.empty() && commands.back().texture == texture &&
           (passes.empty() || passes.back().firstCommand < commands.size());
}

void DrawList::Into(const std::shared_ptr<const Image>& texture, std::size_t firstIndex) {
    if (Extends(texture)) return;
    DrawCommand c;
    const std::size_t k = commands.size();
    if (k < kept_.size() && kept_[k] == texture && !kept_[k].owner_before(texture) &&
        !texture.owner_before(kept_[k]))
        c.texture = std::move(kept_[k]);
    else
        c.texture = texture;
    c.firstIndex = static_cast<std::uint32_t>(firstIndex);
    commands.push_back(std::move(c));
}

void DrawList::AddTriangles(const std::shared_ptr<const Image>& texture, const Vertex* verts,
                            std::size_t vertexCount, const int* tris, std::size_t indexCount) {
    if (indexCount == 0) return;
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    Into(texture, indices.size());
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(base + tris[i]);
    commands.back().indexCount += static_cast<std::uint32_t>(indexCount);
}

void DrawList::AddQuad(const std::shared_ptr<const Image>& texture, const Vertex (&corners)[4]) {
    AddQuadFrom(texture, &corners[0]);
}

void DrawList::AddQuadFrom(const std::shared_ptr<const Image>& texture, const Vertex* corners) {
    const std::shared_ptr<const Image>* one = &texture;
    AddQuads(&one, corners, 1);
}

void DrawList::AddQuads(const std::shared_ptr<const Image>* const* textures, const Vertex* corners,
                        std::size_t count) {
    // Two triangles sharing the tl-br diagonal, starting at the top left: the software renderer
    // copies an axis-aligned pair in this order as a rectangle, pixel for pixel (other orders
    // come out resampled). Most of a frame is quads: written straight in.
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
        Into(*textures[k], i0 + 6 * k);
        commands.back().indexCount += 6;
    }
}

}  // namespace pk
