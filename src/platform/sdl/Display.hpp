#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace pk::platform {

// Where the picture goes: a window with the accelerated renderer, or (headless) an output the
// size a window would be. Either way the frame is drawn into a target at the reference
// resolution and shown at the largest whole-number scale that fits, letterboxed, so the headless
// picture is the one the player sees. The accelerated renderer draws the frame with SDL into a
// target texture; headless, and in a window that only has SDL's software renderer, the frame is
// drawn on the CPU by SoftwareCanvas (headless, the letterboxed output is only made when read).
class Display {
  public:
    static std::unique_ptr<Display> OpenWindow(const std::string& title, int width, int height,
                                               std::string* error);
    static std::unique_ptr<Display> OpenHeadless(int width, int height, std::string* error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool headless() const { return window_ == nullptr; }
    // Whether frames are drawn by SoftwareCanvas rather than by SDL.
    bool drawsOnCpu() const { return useCanvas_; }
    // The output size in pixels (the window's drawable area); Screen follows it.
    int width() const { return outputW_; }
    int height() const { return outputH_; }
    // Window points to output pixels (they differ on high-DPI screens).
    float pointScaleX() const { return pointScaleX_; }
    float pointScaleY() const { return pointScaleY_; }

    // Headless: a new surface of that size. Window: asks the window for that size.
    void Resize(int width, int height);
    void ToggleFullscreen();
    // Window events that change the output (resize, DPI, lost render targets).
    void HandleEvent(const SDL_Event& e);

    // Draws the frame into the target and the target into the output.
    void Render(const DrawList& list);
    void Present();
    // The output as last rendered (bars included), top row first.
    bool ReadPixels(Image& out);
    // The picture at the reference resolution, before scaling.
    bool ReadTarget(Image& out);
    Letterbox letterbox() const { return box_; }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }
    void SetVSync(bool on);

  private:
    Display() = default;
    bool Init(std::string* error);
    void UpdateOutputSize();
    bool EnsureTarget(int w, int h);
    void ApplyFrameEffects(const DrawList& list);
    void RenderWithSdl(const DrawList& list);
    void RenderOnCanvas(const DrawList& list);
    // The target copied into the window at the letterbox, shifted by the camera's smoothing.
    void ShowTarget(Vec2 displayOffset, int tw, int th);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& img);
    void DropTextures();

    struct CachedTexture {
        std::weak_ptr<const Image> image;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    Image effectFrame_;  // the picture read back for frame effects
    int targetW_ = 0, targetH_ = 0;
    int outputW_ = 0, outputH_ = 0;
    float pointScaleX_ = 1.f, pointScaleY_ = 1.f;
    Letterbox box_;
    int shownX_ = 0, shownY_ = 0;  // the picture's top left in the output (shift included)
    bool useCanvas_ = false;
    SoftwareCanvas canvas_;
    std::string rendererName_;
    std::unordered_map<const Image*, CachedTexture> textures_;
    std::vector<std::uint8_t> upload_;
    std::uint64_t frame_ = 0;
    bool fullscreen_ = false;
};

// Screen pixels (y up from the bottom) of a point given in fractions of the picture from its top
// left, the bars beside it excluded: what input scripts and tests mean by "0.5 0.8", the same
// spot of the picture on a screen of any shape. Without a camera, fractions of the whole screen.
Vec2 PictureFractionToScreen(float x, float y);

}  // namespace pk::platform
