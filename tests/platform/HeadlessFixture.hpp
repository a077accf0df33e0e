#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Image.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/sdl/Display.hpp"

namespace pk::testing {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

inline Rgba PixelAt(const Image& img, int x, int y) {
    const std::uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A scene with a camera at the origin, drawn by the headless software display at the default
// window size (540 x 960: the portrait picture at scale 2).
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        display = platform::Display::OpenHeadless(540, 960, &error);
        ASSERT_TRUE(display) << error;
        GameObject* camObj = scene.CreateObject("Camera");
        camObj->transform().localPosition = {0.f, 0.f, -10.f};
        camera = camObj->AddComponent<Camera>();
        camera->backgroundColor = {0.f, 0.f, 0.f, 1.f};
    }

    void Draw() {
        DrawList list;
        RenderScene(scene, list);
        display->Render(list);
    }
    // The picture at the reference resolution (one pixel per art pixel).
    Image Target() {
        Draw();
        Image img;
        EXPECT_TRUE(display->ReadTarget(img));
        return img;
    }
    // What the window shows, bars included.
    Image Output() {
        Draw();
        Image img;
        EXPECT_TRUE(display->ReadPixels(img));
        return img;
    }

    Scene scene;
    std::unique_ptr<platform::Display> display;
    Camera* camera = nullptr;
};

// A sheet of solid coloured blocks for sprites: block i is w x h pixels of colors[i].
inline std::shared_ptr<Image> MakeSheet(int w, int h, std::initializer_list<Rgba> colors) {
    auto img = std::make_shared<Image>(w * static_cast<int>(colors.size()), h);
    int i = 0;
    for (const Rgba& c : colors) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = img->At(i * w + x, y);
                p[0] = static_cast<std::uint8_t>(c.r);
                p[1] = static_cast<std::uint8_t>(c.g);
                p[2] = static_cast<std::uint8_t>(c.b);
                p[3] = static_cast<std::uint8_t>(c.a);
            }
        ++i;
    }
    return img;
}

}  // namespace pk::testing
