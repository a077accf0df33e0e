// Labels that name no font draw in the default one, across the art being loaded again or dropped:
// several test fixtures load the art afresh in one process, and the game may too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {
namespace {

class DefaultFont : public ::testing::Test {
  protected:
    void SetUp() override {
        Load();
        GameObject* c = scene.CreateObject("Camera");
        c->AddComponent<Camera>();
        label = NewLabel("Hello");
    }
    void TearDown() override {
        TextRenderer::SetDefaultFont(nullptr);
        Assets::Clear();
    }
    // The fonts only: the atlas is not needed to draw text.
    void Load() {
        Assets::Load(PELKIRA_CONTENT_DIR, ::testing::TempDir() + "/no-generated-art");
        ASSERT_NE(Assets::Font("default"), nullptr);
    }
    TextRenderer* NewLabel(const std::string& text) {
        auto* t = scene.CreateObject("Label")->AddComponent<TextRenderer>();
        t->text = text;
        return t;
    }
    // Vertices drawn this frame.
    std::size_t Drawn() {
        DrawList list;
        RenderScene(scene, list);
        return list.vertices.size();
    }
    Scene scene;
    TextRenderer* label = nullptr;
};

// Load, draw, load again, draw again with the same and a new label: the default follows the art
// by name (never the freed copy; ASan reads every glyph drawn), and is gone while the art is.
TEST_F(DefaultFont, FollowsTheLoadedArtThroughReloadsAndClears) {
    struct Step {
        const char* what;
        const char* setName;  // a font of the art to make the default, or none to leave it
        bool reload;
        bool clear;
        const char* expectName;  // the art's font the default must be, or none: no default
    };
    const Step steps[] = {
        {"first load", nullptr, false, false, "default"},
        {"reloaded", nullptr, true, false, "default"},
        {"reloaded twice", nullptr, true, false, "default"},
        {"another font set", "default_outlined", false, false, "default_outlined"},
        {"it, reloaded", nullptr, true, false, "default_outlined"},
        {"art dropped", nullptr, false, true, nullptr},
        {"art back", nullptr, true, false, "default_outlined"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.setName) TextRenderer::SetDefaultFont(Assets::Font(s.setName));
        if (s.clear) Assets::Clear();
        if (s.reload) Load();
        const BitmapFont* expected = s.expectName ? Assets::Font(s.expectName) : nullptr;
        EXPECT_EQ(TextRenderer::defaultFont(), expected);
        TextRenderer* fresh = NewLabel("World");
        // Five visible letters per label, four vertices each; nothing without a font.
        const std::size_t perLabel = expected ? 5 * 4 : 0;
        EXPECT_EQ(Drawn(), 2 * perLabel);
        EXPECT_EQ(label->textInfo().characterCount(), 5);
        scene.DestroyImmediate(fresh->gameObject());
    }
}

// A font the caller made itself stays the default through reloads (the caller keeps it alive);
// setting none goes back to the art's own "default".
TEST_F(DefaultFont, ACallersOwnFontIsKeptAsGivenAndNoneMeansTheArtsDefault) {
    BitmapFont mine = *Assets::Font("default");
    TextRenderer::SetDefaultFont(&mine);
    Load();
    EXPECT_EQ(TextRenderer::defaultFont(), &mine);
    EXPECT_EQ(Drawn(), 5u * 4u);
    Assets::Clear();
    EXPECT_EQ(TextRenderer::defaultFont(), &mine);
    Load();
    TextRenderer::SetDefaultFont(nullptr);
    EXPECT_EQ(TextRenderer::defaultFont(), Assets::Font("default"));
    EXPECT_EQ(Drawn(), 5u * 4u);
}

}  // namespace
}  // namespace pk
