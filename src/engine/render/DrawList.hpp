#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

class FrameEffect;

// One corner of a triangle as the platform draws it: position in pixels of the render target
// (origin top left, y down), colour that multiplies the texture, texture coordinate in [0, 1].
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// The texture coordinate of pixel edge `px` in a texture `size` pixels across, nudged a sliver
// into the pixel: the software renderer turns a quad's coordinates back into whole pixels by
// truncating, and px / size * size can land just below px.
inline float TexelCoord(int px, int size) {
    float u = (static_cast<float>(px) + 1.f / 64.f) / static_cast<float>(size);
    return u < 0.f ? 0.f : (u > 1.f ? 1.f : u);
}

// A run of triangles drawn with one texture (none: flat colour).
struct DrawCommand {
    std::shared_ptr<const Image> texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A camera's clear, then the geometry drawn after it, in order.
struct DrawPass {
    bool clear = false;
    Color clearColor = Color::Black();
    std::size_t firstCommand = 0;
};

// Everything one frame draws into the render target at the reference resolution. Renderers
// append to it; the platform hands it to SDL_RenderGeometry, a run of same-texture commands at a
// time.
struct DrawList {
    int targetWidth = 0;
    int targetHeight = 0;
    // The main camera's smoothing shift, in target pixels (x right, y down).
    Vec2 displayOffset;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;
    std::vector<DrawPass> passes;
    // Full-frame effects to run on the finished picture, in order (live for this frame only).
    std::vector<FrameEffect*> frameEffects;

    void Clear();
    // Appends triangles (indices relative to `verts`). Consecutive calls with the same texture
    // share one command.
    void AddTriangles(const std::shared_ptr<const Image>& texture, const Vertex* verts,
                      std::size_t vertexCount, const int* tris, std::size_t indexCount);
    // A quad from four corners in the order bottom left, top left, top right, bottom right: the
    // same as AddTriangles with the triangles {1, 2, 3, 1, 3, 0}.
    void AddQuad(const std::shared_ptr<const Image>& texture, const Vertex (&corners)[4]);
    // The same from the first of four corners in a row.
    void AddQuadFrom(const std::shared_ptr<const Image>& texture, const Vertex* corners);
    // `count` quads at once, each with its texture and four corners (corners[4 k] on).
    void AddQuads(const std::shared_ptr<const Image>* const* textures, const Vertex* corners,
                  std::size_t count);

  private:
    // Whether triangles with this texture go on in the last command.
    bool Extends(const std::shared_ptr<const Image>& texture) const;
    // The last command, or a new one with this texture starting at `firstIndex` when the last
    // cannot take it.
    void Into(const std::shared_ptr<const Image>& texture, std::size_t firstIndex);
    // A new command with this texture starting at `firstIndex`.
    DrawCommand& Open(const std::shared_ptr<const Image>& texture, std::size_t firstIndex);

    // The last frame's commands, kept over Clear: a command drawing the texture its place drew
    // last frame takes that share over instead of making one, so a frame of thousands of
    // commands counts no owners up and down (each such count is an atomic operation). Whatever
    // no command took over is let go at the next Clear.
    std::vector<DrawCommand> kept_;
};

}  // namespace pk
