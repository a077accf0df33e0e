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

std::vector<Renderer*> Renderer::Collect(const Scene& scene) {
    struct Keyed {
        Renderer* r;
        float z;
    };
    std::vector<Keyed> keyed;
    for (Renderer* r : Registry()) {
        GameObject* go = r->gameObject();
        if (!go || &go->scene() != &scene || !r->isActiveAndEnabled()) continue;
        keyed.push_back({r, r->SortDepth()});
    }
    // Depth is computed once per renderer: a world position walks the parents.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.r->creationOrder_ < b.r->creationOrder_;
    });
    std::vector<Renderer*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.r);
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
    std::vector<Renderer*> renderers = Renderer::Collect(scene);
    for (Camera* cam : Camera::allCameras()) {
        if (&cam->scene() != &scene) continue;
        DrawPass pass;
        pass.clear = cam->clear;
        pass.clearColor = cam->backgroundColor;
        pass.firstCommand = out.commands.size();
        out.passes.push_back(pass);
        DrawContext ctx{*cam, out};
        for (Renderer* r : renderers)
            if (r->layer >= 0 && r->layer < 32 && (cam->cullingMask & (1u << r->layer)))
                r->Draw(ctx);
    }
    out.frameEffects = scene.FindObjectsOfType<FrameEffect>();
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
