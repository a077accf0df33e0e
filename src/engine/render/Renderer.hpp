#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"

namespace pk {

class Camera;
class Scene;

// The two triangles of a quad given as bottom left, top left, top right, bottom right, in the
// order the software renderer copies as a rectangle (see DrawList::AddQuad).
inline constexpr int kQuadTris[6] = {1, 2, 3, 1, 3, 0};

// What a renderer needs to turn its shape into target pixels for one camera. `world` is the
// drawn renderer's world matrix when the frame has worked it out already (none: ask the
// transform).
struct DrawContext {
    const Camera& camera;
    DrawList& out;
    const Affine2D* world = nullptr;
};

// Base of everything drawn. The kinds with nothing to do in a frame but be drawn (sprites,
// lines, meshes, text) are final and pass the frame's hooks by (Component::HasNoFrameHooks).
// Renderers draw in order of `sortingOrder`, then depth (the larger world z is farther away and
// drawn first), then creation (the newer on top). A renderer draws only while it is live (enabled,
// its object active in the hierarchy).
class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    int sortingOrder = 0;
    int layer = 0;  // 0..31, matched against a camera's cullingMask
    Material material;

    std::uint64_t creationOrder() const { return creationOrder_; }
    // The world z used for ordering (the object's position z).
    float SortDepth() const;
    // True when a draws before b.
    static bool DrawsBefore(const Renderer& a, const Renderer& b);

    // Appends this renderer's triangles for `ctx.camera`.
    virtual void Draw(DrawContext& ctx) = 0;
    // True when Draw would append nothing whatever the camera and the world matrix (a sprite
    // with no picture, a text with no characters): the frame passes such a renderer by before
    // working out its matrix. Only what Draw itself checks first belongs here.
    virtual bool DrawsNothing() const { return false; }

    // Every renderer of `scene` that is live, in drawing order.
    static std::vector<Renderer*> Collect(const Scene& scene);
    // The same with what drawing needs of each: depth, order and world matrix, worked out once.
    struct Drawn {
        Renderer* r;
        float z;
        int order;
        std::uint64_t creation;
        Affine2D world;
    };
    // With `withoutEmpty`, those that draw nothing are left out (the frame's own list).
    static void CollectDrawn(const Scene& scene, std::vector<Drawn>& out,
                             bool withoutEmpty = false);

  protected:
    // The object's world matrix: the frame's when it has one, else the transform's.
    Affine2D WorldMatrixFor(const DrawContext& ctx) const {
        return ctx.world ? *ctx.world : transform().WorldMatrix();
    }
    // Appends triangles and lets the material's shader rework the vertices just appended.
    void Submit(DrawContext& ctx, const std::shared_ptr<const Image>& texture, const Vertex* verts,
                std::size_t vertexCount, const int* tris, std::size_t indexCount);

  private:
    std::uint64_t creationOrder_;
    std::size_t slot_;
};

// Builds one frame of the scene: every live camera in depth order clears (when asked) and draws
// the renderers in its culling mask. The target is the reference resolution of the main camera.
void RenderScene(const Scene& scene, DrawList& out);

}  // namespace pk
