#include "engine/render/DrawList.hpp"

namespace pk {

namespace {
// The two triangles of the quad whose corners start at `base`: they share the tl-br diagonal,
// starting at the top left, as the software renderer copies an axis-aligned pair as a
// rectangle, pixel for pixel (other orders come out resampled).
inline void QuadIndices(int* out, int base) {
    out[0] = base + 1;
    out[1] = base + 2;
    out[2] = base + 3;
    out[3] = base + 1;
    out[4] = base + 3;
    out[5] = base;
}
}  // namespace

void DrawList::Clear() {
    displayOffset = {};
    vertices.clear();
    indices.clear();
    // This frame's commands are kept; those kept a frame ago that nothing took over go now.
    kept_.swap(commands);
    commands.clear();
    passes.clear();
    frameEffects.clear();
}

bool DrawList::Extends(const std::shared_ptr<const Image>& texture) const {
    return !commands.empty() && commands.back().texture == texture &&
           (passes.empty() || passes.back().firstCommand < commands.size());
}

DrawCommand& DrawList::Open(const std::shared_ptr<const Image>& texture, std::size_t firstIndex) {
    const std::size_t k = commands.size();
    DrawCommand& c = commands.emplace_back();
    if (k < kept_.size()) {
        std::shared_ptr<const Image>& old = kept_[k].texture;
        if (old == texture && !old.owner_before(texture) && !texture.owner_before(old))
            c.texture = std::move(old);
        else
            c.texture = texture;
    } else {
        c.texture = texture;
    }
    c.firstIndex = static_cast<std::uint32_t>(firstIndex);
    return c;
}

void DrawList::Into(const std::shared_ptr<const Image>& texture, std::size_t firstIndex) {
    if (!Extends(texture)) Open(texture, firstIndex);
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
    // A sprite's or a letter's quad: hundreds a frame, so without the loop of AddQuads.
    const std::size_t i0 = indices.size();
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners, corners + 4);
    int tri[6];
    QuadIndices(tri, base);
    indices.insert(indices.end(), tri, tri + 6);
    DrawCommand& c = Extends(texture) ? commands.back() : Open(texture, i0);
    c.indexCount += 6;
}

void DrawList::AddQuads(const std::shared_ptr<const Image>* const* textures, const Vertex* corners,
                        std::size_t count) {
    // Most of a frame is quads: written straight in.
    if (count == 0) return;
    const std::size_t v0 = vertices.size(), i0 = indices.size();
    vertices.insert(vertices.end(), corners, corners + 4 * count);
    indices.resize(i0 + 6 * count);
    int* out = indices.data() + i0;
    // The command the quads go on in (none: a new one is opened for the first).
    DrawCommand* open = Extends(*textures[0]) ? &commands.back() : nullptr;
    for (std::size_t k = 0; k < count; ++k, out += 6) {
        QuadIndices(out, static_cast<int>(v0 + 4 * k));
        // A command opened here is in the last pass, so only its texture decides.
        if (!open || open->texture != *textures[k]) open = &Open(*textures[k], i0 + 6 * k);
        open->indexCount += 6;
    }
}

}  // namespace pk
