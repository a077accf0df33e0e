#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/render/FrameEffect.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {

namespace {
// Every renderer alive, kept in the order the last frame drew them (those not drawn stay where
// they were; new ones at the end), so the next frame's sort finds its list nearly sorted. A
// renderer that goes leaves a hole, closed at the next collection.
struct RendererRegistry {
    std::vector<Renderer*> all;
    bool holes = false;
};
RendererRegistry& Registry() {
    static RendererRegistry r;
    return r;
}
std::uint64_t gNextRendererOrder = 0;

// The world matrix as Transform::WorldMatrix works it out, a parent that only moves (not turned,
// scale 1) taken as the shift it is: multiplying by it gives these very numbers (but for the
// sign of a zero), and most of a frame's renderers sit under such parents.
// The parents are walked through their objects, whose links the compiler sees.
Affine2D DrawnMatrix(const GameObject& go) {
    Affine2D m = go.transform().LocalMatrix();
    for (const GameObject* o = go.parent(); o; o = o->parent()) {
        const Transform& p = o->transform();
        const Vec3 s = p.localScale;
        if (p.localRotation == 0.f && s.x == 1.f && s.y == 1.f && s.z == 1.f) {
            m.tx = m.tx + p.localPosition.x;
            m.ty = m.ty + p.localPosition.y;
            m.tz = m.tz + p.localPosition.z;
        } else {
            m = p.LocalMatrix() * m;
        }
    }
    return m;
}

bool Before(const Renderer::Drawn& a, const Renderer::Drawn& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.creation < b.creation;
}
}  // namespace

Renderer::Renderer() : creationOrder_(gNextRendererOrder++) {
    auto& r = Registry();
    slot_ = r.all.size();
    r.all.push_back(this);
}

Renderer::~Renderer() {
    auto& r = Registry();
    r.all[slot_] = nullptr;
    r.holes = true;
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

void Renderer::CollectDrawn(const Scene& scene, std::vector<Drawn>& out, bool withoutEmpty) {
    out.clear();
    RendererRegistry& reg = Registry();
    if (reg.holes) {
        std::size_t w = 0;
        for (Renderer* r : reg.all)
            if (r) {
                r->slot_ = w;
                reg.all[w++] = r;
            }
        reg.all.resize(w);
        reg.holes = false;
    }
    // Where each drawn one stands in the registry.
    thread_local std::vector<std::size_t> places;
    places.clear();
    for (std::size_t i = 0; i < reg.all.size(); ++i) {
        Renderer* r = reg.all[i];
        // The renderer's own flags first: most of those passed by are not live.
        if (!r->isActiveAndEnabled() || (withoutEmpty && r->DrawsNothing())) continue;
        GameObject* go = r->gameObject();
        if (!go || &go->scene() != &scene) continue;
        places.push_back(i);
        // The world matrix is worked out once per renderer and frame (it walks the parents);
        // its z is the renderer's depth.
        const Affine2D m = DrawnMatrix(*go);
        out.push_back({r, m.tz, r->sortingOrder, r->creationOrder_, m});
    }
    // The order is total (creation breaks every tie), so any sort gives the same list. Last
    // frame's order is kept in the registry: usually only a few renderers are out of place, and
    // an insertion sort puts them right in a pass; many out of place, a full sort.
    std::size_t descents = 0;
    for (std::size_t i = 1; i < out.size(); ++i) descents += Before(out[i], out[i - 1]) ? 1 : 0;
    if (descents > 8) {
        std::sort(out.begin(), out.end(), Before);
    } else if (descents > 0) {
        for (std::size_t i = 1; i < out.size(); ++i) {
            if (!Before(out[i], out[i - 1])) continue;
            Drawn d = out[i];
            std::size_t j = i;
            for (; j > 0 && Before(d, out[j - 1]); --j) out[j] = out[j - 1];
            out[j] = d;
        }
    }
    // The drawn ones take their places in the registry in drawing order.
    if (descents > 0)
        for (std::size_t k = 0; k < out.size(); ++k) {
            reg.all[places[k]] = out[k].r;
            out[k].r->slot_ = places[k];
        }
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
    Renderer::CollectDrawn(scene, drawn, true);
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
    if (vertexCount == 4 && indexCount == 6 && std::equal(tris, tris + 6, kQuadTris))
        ctx.out.AddQuadFrom(texture, verts);
    else
        ctx.out.AddTriangles(texture, verts, vertexCount, tris, indexCount);
    if (material.shader && ctx.out.vertices.size() > base)
        material.shader(material, std::span<Vertex>(ctx.out.vertices.data() + base,
                                                    ctx.out.vertices.size() - base));
}

}  // namespace pk
