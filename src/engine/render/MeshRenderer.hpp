#pragma once

#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

// Triangles in the object's local frame (world units). `uvs` and `colors` go with `vertices`
// one for one; missing colours read white, missing uvs (0, 0).
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uvs;  // [0, 1], origin top left of the texture
    std::vector<Color> colors;
    std::vector<int> triangles;  // three indices each

    void Clear() {
        vertices.clear();
        uvs.clear();
        colors.clear();
        triangles.clear();
    }
};

// Draws `mesh` with `material` (its main texture; no texture draws flat vertex colours). The
// material's shader, when set, reworks the vertices each frame from its parameters.
class MeshRenderer final : public Renderer {
  public:
    MeshRenderer() { HasNoFrameHooks(); }

    Mesh mesh;
    Color color = Color::White();  // multiplies every vertex colour

    void Draw(DrawContext& ctx) override;
};

}  // namespace pk
