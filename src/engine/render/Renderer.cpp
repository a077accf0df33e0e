#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/render/FrameEffect.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {

namespace {
// Every renderer alive, in no order; the slot lets a renderer leave in constant time.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
std::uint64_t gNextRendererOrder = 0;
}  // namespace

Renderer::Renderer() : creationOrder_(gNextRendererOrder++) {
    auto& r = Registry();
    slot_ = r.size();
    r.push_back(this);
}

Renderer::~Renderer() {
    auto& r = Registry();
    Renderer* last = r.back();
    r[slot_] = last;
    last->slot_ = slot_;
    r.pop_back();
}

float Renderer::SortDepth() const {
    return gameObject() ? transform().position().z : 0.f;
}

bool Renderer::DrawsBefore(const Renderer& a, const Renderer& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    float za = a.SortDepth(), zb = b.SortDepth();
    if (za != zb) return za > zb;
    return a.creationOrder_ < b.creationOrder_;
}

void Renderer::CollectDrawn(const Scene& scene, std::vector<Drawn>& out) {
    out.clear();
    for (Renderer* r : Registry()) {
        GameObject* go = r->gameObject();
        if (!go || &go->scene() != &scene || !r->isActiveAndEnabled()) continue;
        // The world matrix is worked out once per renderer and frame (it walks the parents);
        // its z is the renderer's depth.
        const Affine2D m = r->transform().WorldMatrix();
        out.push_back({r, m.tz, r->sortingOrder, m});
    }
    std::sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.r->creationOrder_ < b.r->creationOrder_;
    });
}

std::vector<Renderer*> Renderer::Collect(const Scene& scene) {
    std::vector<Drawn> drawn;
    CollectDrawn(scene, drawn);
    std::vector<Renderer*> out;
    out.reserve(drawn.size());
    for (auto& d : drawn) out.push_back(d.r);
    return out;
}

void RenderScene(const Scene& scene, DrawList& out) {
    out.Clear();
    Camera* main = Camera::main();
    IntSize ref = main ? main->referenceResolution() : IntSize{270, 480};
    out.targetWidth = ref.x;
    out.targetHeight = ref.y;
    if (main)
        out.displayOffset = {main->displayOffset.x * main->pixelsPerUnit,
                             -main->displayOffset.y * main->pixelsPerUnit};
    // Kept from frame to frame: a busy frame draws a thousand renderers.
    thread_local std::vector<Renderer::Drawn> drawn;
    Renderer::CollectDrawn(scene, drawn);
    for (Camera* cam : Camera::allCameras()) {
        if (&cam->scene() != &scene) continue;
        DrawPass pass;
        pass.clear = cam->clear;
        pass.clearColor = cam->backgroundColor;
        pass.firstCommand = out.commands.size();
        out.passes.push_back(pass);
        cam->BeginDrawing();
        DrawContext ctx{*cam, out};
        for (const Renderer::Drawn& d : drawn)
            if (d.r->layer >= 0 && d.r->layer < 32 && (cam->cullingMask & (1u << d.r->layer))) {
                ctx.world = &d.world;
                d.r->Draw(ctx);
            }
        cam->EndDrawing();
    }
    FrameEffect::Live(scene, out.frameEffects);
}

}  // namespace pk

namespace pk {

void Renderer::Submit(DrawContext& ctx, const std::shared_ptr<const Image>& texture,
                      const Vertex* verts, std::size_t vertexCount, const int* tris,
                      std::size_t indexCount) {
    std::size_t base = ctx.out.vertices.size();
    ctx.out.AddTriangles(texture, verts, vertexCount, tris, indexCount);
    if (material.shader && ctx.out.vertices.size() > base)
        material.shader(material, std::span<Vertex>(ctx.out.vertices.data() + base,
                                                    ctx.out.vertices.size() - base));
}

}  // namespace pk
