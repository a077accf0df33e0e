#include "platform/sdl/Display.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/Log.hpp"
#include "engine/render/FrameEffect.hpp"
#include "engine/render/Screen.hpp"

namespace pk::platform {

namespace {

// Textures are kept in the renderer's own byte order, so the software renderer copies without
// converting.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// An image's RGBA bytes as the textures' ARGB words.
void ToTextureWords(const Image& img, std::vector<std::uint8_t>& out) {
    std::size_t n = static_cast<std::size_t>(img.width) * img.height;
    out.resize(n * 4);
    const std::uint8_t* src = img.pixels.data();
    for (std::size_t i = 0; i < n; ++i) {
        Uint32 px = (Uint32(src[i * 4 + 3]) << 24) | (Uint32(src[i * 4]) << 16) |
                    (Uint32(src[i * 4 + 1]) << 8) | Uint32(src[i * 4 + 2]);
        std::memcpy(&out[i * 4], &px, 4);
    }
}

// Rounded half up, as lround does for these non-negative values: the sum is exact in double, so
// the truncation gives the same byte without a library call for every vertex.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(
        static_cast<int>(static_cast<double>(std::clamp(v, 0.f, 1.f) * 255.f) + 0.5));
}

void SetCommonHints() {
    // Pixel art: nearest-neighbour scaling everywhere.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Naming a driver turns batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A touch must not also arrive as a mouse click (nor a click as a touch).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

}  // namespace

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, int width, int height,
                                             std::string* error) {
    SetCommonHints();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // With no desktop to show it on, SDL falls back to an invisible window; a player would
    // see nothing, so say so (unless that driver was asked for on purpose).
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no display found (SDL could only start its " + name + " video driver)";
        return nullptr;
    }
    // A window taller than the screen (a laptop) shrinks to the largest whole multiple of the
    // picture that fits, so it still shows every pixel the same size.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        int refW = width >= height ? 480 : 270, refH = width >= height ? 270 : 480;
        int k = std::max(1, std::min(usable.w / refW, usable.h / refH));
        width = refW * k;
        height = refH * k;
    }
    std::unique_ptr<Display> d(new Display());
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window_) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    // Accelerated, vsync off: the loop paces itself to the target frame rate.
    d->renderer_ =
        SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!d->renderer_) {
        LogWarning(std::string("No accelerated renderer (") + SDL_GetError() +
                   "); drawing in software");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
        // SDL's software renderer cuts every triangle into its own job: the frame is drawn on
        // the CPU by the canvas instead and handed to SDL as one picture.
        d->useCanvas_ = true;
    }
    if (!d->renderer_) {
        if (error) *error = std::string("SDL renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!d->Init(error)) return nullptr;
    const char* video = SDL_GetCurrentVideoDriver();
    LogInfo("Window: " + std::string(video ? video : "?") + " video, " + d->rendererName_ +
            " renderer, " + std::to_string(d->outputW_) + "x" + std::to_string(d->outputH_));
    return d;
}

std::unique_ptr<Display> Display::OpenHeadless(int width, int height, std::string* error) {
    SetCommonHints();
    (void)error;
    // Nothing of SDL is needed: the canvas draws the picture, the output is made when read.
    std::unique_ptr<Display> d(new Display());
    d->useCanvas_ = true;
    d->rendererName_ = "canvas";
    d->outputW_ = std::max(1, width);
    d->outputH_ = std::max(1, height);
    d->UpdateOutputSize();
    return d;
}

bool Display::Init(std::string* error) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        if (error) *error = "the renderer " + rendererName_ + " cannot draw into textures";
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    UpdateOutputSize();
    return true;
}

Display::~Display() {
    DropTextures();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Display::UpdateOutputSize() {
    int w = outputW_, h = outputH_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    outputW_ = std::max(1, w);
    outputH_ = std::max(1, h);
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        pointScaleX_ = ww > 0 ? static_cast<float>(outputW_) / ww : 1.f;
        pointScaleY_ = wh > 0 ? static_cast<float>(outputH_) / wh : 1.f;
    }
    Screen::SetSize(outputW_, outputH_);
}

void Display::Resize(int width, int height) {
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        UpdateOutputSize();
        return;
    }
    outputW_ = std::max(1, width);
    outputH_ = std::max(1, height);
    UpdateOutputSize();
}

void Display::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateOutputSize();
}

void Display::SetVSync(bool on) {
    if (renderer_) SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void Display::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED ||
                                      e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
        UpdateOutputSize();
    } else if (e.type == SDL_RENDER_TARGETS_RESET) {
        // The target's contents are gone; it is redrawn in full every frame anyway.
        UpdateOutputSize();
    } else if (e.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture is gone with the device: upload again, make a new target.
        textures_.clear();
        target_ = nullptr;
        targetW_ = targetH_ = 0;
        UpdateOutputSize();
    }
}

bool Display::EnsureTarget(int w, int h) {
    if (target_ && w == targetW_ && h == targetH_) return true;
    if (target_) SDL_DestroyTexture(target_);
    // Drawn by the canvas, the target is only a picture handed over each frame.
    target_ = useCanvas_
                  ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_STREAMING, w, h)
                  : SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        LogError(std::string("Cannot create the render target: ") + SDL_GetError());
        targetW_ = targetH_ = 0;
        return false;
    }
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    targetW_ = w;
    targetH_ = h;
    return true;
}

SDL_Texture* Display::TextureFor(const std::shared_ptr<const Image>& img) {
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->pixels.size() < static_cast<std::size_t>(img->width) * img->height * 4)
        return nullptr;
    CachedTexture& c = textures_[img.get()];
    // A dead weak pointer means another image now lives at this address.
    bool sameImage = !c.image.owner_before(img) && !img.owner_before(c.image) && !c.image.expired();
    if (c.texture && (!sameImage || c.width != img->width || c.height != img->height)) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (!c.texture) {
        c.texture = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC,
                                      img->width, img->height);
        if (!c.texture) {
            LogError(std::string("Cannot create a texture: ") + SDL_GetError());
            textures_.erase(img.get());
            return nullptr;
        }
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeNearest);
        c.image = img;
        c.width = img->width;
        c.height = img->height;
        c.version = img->version + 1;  // forces the upload below
    }
    if (c.version != img->version) {
        ToTextureWords(*img, upload_);
        SDL_UpdateTexture(c.texture, nullptr, upload_.data(), img->width * 4);
        c.version = img->version;
    }
    c.lastUsed = frame_;
    return c.texture;
}

void Display::DropTextures() {
    for (auto& [key, c] : textures_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    textures_.clear();
}

void Display::Render(const DrawList& list) {
    ++frame_;
    if (useCanvas_)
        RenderOnCanvas(list);
    else
        RenderWithSdl(list);
}

void Display::RenderOnCanvas(const DrawList& list) {
    canvas_.Draw(list);
    bool effects = false;
    for (FrameEffect* effect : list.frameEffects)
        effects = effects || (effect && effect->isActiveAndEnabled());
    if (effects) {
        canvas_.CopyTo(effectFrame_);
        for (FrameEffect* effect : list.frameEffects)
            if (effect && effect->isActiveAndEnabled()) effect->ApplyToFrame(effectFrame_);
        canvas_.CopyFrom(effectFrame_);
    }
    const int tw = canvas_.width(), th = canvas_.height();
    if (!window_) {
        // Headless, the output is what ReadPixels makes of the picture.
        UpdateOutputSize();
        box_ = Letterbox::Fit(outputW_, outputH_, IntSize{tw, th});
        shownX_ = box_.offsetX + static_cast<int>(std::round(list.displayOffset.x * box_.scale));
        shownY_ = box_.offsetY + static_cast<int>(std::round(list.displayOffset.y * box_.scale));
        return;
    }
    if (!EnsureTarget(tw, th)) return;
    if (SDL_UpdateTexture(target_, nullptr, canvas_.pixels(), tw * 4) != 0) {
        static int reported = 0;
        if (reported++ < 5) LogError(std::string("canvas upload: ") + SDL_GetError());
    }
    ShowTarget(list.displayOffset, tw, th);
}

void Display::RenderWithSdl(const DrawList& list) {
    int tw = std::max(1, list.targetWidth), th = std::max(1, list.targetHeight);
    if (!EnsureTarget(tw, th)) return;
    SDL_SetRenderTarget(renderer_, target_);
    // Black under everything, unless the first camera clears the whole target anyway.
    if (list.passes.empty() || list.passes.front().firstCommand != 0 ||
        !list.passes.front().clear) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    thread_local std::vector<SDL_Vertex> verts;
    thread_local std::vector<int> rebased;
    verts.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const Vertex& v = list.vertices[i];
        verts[i].position = {v.position.x, v.position.y};
        verts[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b),
                          ToByte(v.color.a)};
        verts[i].tex_coord = {v.uv.x, v.uv.y};
    }
    const int nverts = static_cast<int>(verts.size());
    std::size_t pass = 0;
    for (std::size_t ci = 0; ci <= list.commands.size(); ++ci) {
        // Clears of the cameras whose passes start here.
        while (pass < list.passes.size() && list.passes[pass].firstCommand == ci) {
            const DrawPass& p = list.passes[pass++];
            if (p.clear) {
                SDL_SetRenderDrawColor(renderer_, ToByte(p.clearColor.r), ToByte(p.clearColor.g),
                                       ToByte(p.clearColor.b), ToByte(p.clearColor.a));
                SDL_RenderClear(renderer_);
            }
        }
        if (ci == list.commands.size()) break;
        const DrawCommand& cmd = list.commands[ci];
        if (cmd.indexCount == 0) continue;
        SDL_Texture* tex = cmd.texture ? TextureFor(cmd.texture) : nullptr;
        if (cmd.texture && !tex) continue;
        // Only the vertices the command uses go to SDL, which reads every vertex it is given
        // (a textured command checks each one's texture coordinates): the indices are rebased
        // onto the command's first vertex.
        const int* idx = list.indices.data() + cmd.firstIndex;
        int lo = idx[0], hi = idx[0];
        for (std::uint32_t k = 1; k < cmd.indexCount; ++k) {
            lo = std::min(lo, idx[k]);
            hi = std::max(hi, idx[k]);
        }
        if (lo < 0 || hi >= nverts) continue;
        rebased.resize(cmd.indexCount);
        // Opaque flat colour needs no blending, which the software renderer does per pixel.
        bool opaque = !tex;
        for (std::uint32_t k = 0; k < cmd.indexCount; ++k) {
            rebased[k] = idx[k] - lo;
            opaque = opaque && verts[static_cast<std::size_t>(idx[k])].color.a == 255;
        }
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (SDL_RenderGeometry(renderer_, tex, verts.data() + lo, hi - lo + 1, rebased.data(),
                               static_cast<int>(cmd.indexCount)) != 0) {
            static int reported = 0;
            if (reported++ < 5) LogError(std::string("RenderGeometry: ") + SDL_GetError());
        }
    }

    // Textures of images not drawn for a while are let go.
    if (frame_ % 600 == 0) {
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frame_ - it->second.lastUsed > 600 || it->second.image.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    if (!list.frameEffects.empty()) ApplyFrameEffects(list);
    ShowTarget(list.displayOffset, tw, th);
}

void Display::ShowTarget(Vec2 displayOffset, int tw, int th) {
    SDL_SetRenderTarget(renderer_, nullptr);
    UpdateOutputSize();
    box_ = Letterbox::Fit(outputW_, outputH_, IntSize{tw, th});
    // The same whole-pixel shift as Camera::DisplayShift, so pointers agree with the picture.
    shownX_ = box_.offsetX + static_cast<int>(std::round(displayOffset.x * box_.scale));
    shownY_ = box_.offsetY + static_cast<int>(std::round(displayOffset.y * box_.scale));
    SDL_Rect dst{shownX_, shownY_, box_.width, box_.height};
    // The bars (and what a shake uncovers) are black; a picture over the whole window leaves
    // nothing to clear, as the target is copied without blending.
    if (dst.x > 0 || dst.y > 0 || dst.x + dst.w < outputW_ || dst.y + dst.h < outputH_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, target_, nullptr, &dst);
}

void Display::Present() {
    if (window_) SDL_RenderPresent(renderer_);
}

namespace {
bool ReadRgba(SDL_Renderer* r, int w, int h, Image& out) {
    out = Image(w, h);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
        LogError(std::string("ReadPixels: ") + SDL_GetError());
        out = Image();
        return false;
    }
    ++out.version;
    return true;
}
}  // namespace

bool Display::ReadPixels(Image& out) {
    if (!window_) {
        // The letterboxed output, made from the picture: black bars, each picture pixel a
        // square of the scale (nearest).
        out = Image(outputW_, outputH_);
        const int tw = canvas_.width(), th = canvas_.height();
        std::vector<std::uint32_t> row(static_cast<std::size_t>(outputW_), 0xFF000000u);
        std::vector<int> from(static_cast<std::size_t>(outputW_), -1);
        for (int x = 0; x < outputW_; ++x) {
            const int dx = x - shownX_;
            if (tw > 0 && box_.width > 0 && dx >= 0 && dx < box_.width)
                from[static_cast<std::size_t>(x)] =
                    std::min(tw - 1, static_cast<int>((dx + 0.5) * tw / box_.width));
        }
        const std::uint32_t* picture = canvas_.pixels();
        for (int y = 0; y < outputH_; ++y) {
            const int dy = y - shownY_;
            const bool inside = th > 0 && box_.height > 0 && dy >= 0 && dy < box_.height;
            const int sy =
                inside ? std::min(th - 1, static_cast<int>((dy + 0.5) * th / box_.height)) : 0;
            for (int x = 0; x < outputW_; ++x) {
                const int sx = from[static_cast<std::size_t>(x)];
                row[static_cast<std::size_t>(x)] =
                    inside && sx >= 0 ? picture[static_cast<std::size_t>(sy) * tw + sx]
                                      : 0xFF000000u;
            }
            std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * outputW_ * 4, row.data(),
                        row.size() * 4);
        }
        ++out.version;
        return true;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    return ReadRgba(renderer_, outputW_, outputH_, out);
}

bool Display::ReadTarget(Image& out) {
    if (useCanvas_) {
        if (canvas_.width() <= 0) return false;
        canvas_.CopyTo(out);
        return true;
    }
    if (!target_) return false;
    SDL_SetRenderTarget(renderer_, target_);
    bool ok = ReadRgba(renderer_, targetW_, targetH_, out);
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

void Display::ApplyFrameEffects(const DrawList& list) {
    // The picture goes through memory: read back, reworked, written over the target again, so
    // the window and screenshots show the same frame.
    if (!ReadRgba(renderer_, targetW_, targetH_, effectFrame_)) return;
    for (FrameEffect* effect : list.frameEffects)
        if (effect && effect->isActiveAndEnabled()) effect->ApplyToFrame(effectFrame_);
    ToTextureWords(effectFrame_, upload_);
    if (SDL_UpdateTexture(target_, nullptr, upload_.data(), targetW_ * 4) != 0) {
        static int reported = 0;
        if (reported++ < 5) LogError(std::string("frame effect: ") + SDL_GetError());
    }
}

Vec2 PictureFractionToScreen(float x, float y) {
    const int w = Screen::width(), h = Screen::height();
    const Camera* cam = Camera::main();
    const Letterbox box = Letterbox::Fit(w, h, cam ? cam->referenceResolution() : IntSize{w, h});
    return {static_cast<float>(box.offsetX) + x * static_cast<float>(box.width),
            static_cast<float>(h) -
                (static_cast<float>(box.offsetY) + y * static_cast<float>(box.height))};
}

}  // namespace pk::platform
