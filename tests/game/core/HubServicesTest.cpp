/*
 * Runs the hub's services and the screen-bound components in small scenes built by hand. The hub
 * tests provide objects to GM under a type and ask for them back through the static Find, across
 * replacement, destruction and a second scene. The view tests share a fixture with a hub, a camera
 * rig and a fixed screen size; they set fields, call Step and compare the results. Time, Screen,
 * Storage and the template registry are reached statically, so settings made in one test can reach
 * the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/Storage.hpp"
#include "game/core/AbsolutePosition.hpp"
#include "game/core/AbsoluteSize.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ColorPaletteEffect.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/InputManager.hpp"
#include "game/core/Paralax.hpp"
#include "game/core/QuorSingleton.hpp"
#include "game/core/ScrollingBackground.hpp"
#include "game/core/TemplateRegistry.hpp"

namespace pk {
namespace {

constexpr float kDt = 1.f / 90.f;

TEST(GM, StartUpClearsStoredPreferences) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pk_gm_prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Storage::SetDataPath(dir.string()));
    Preferences::SetString("lastZone", "2");
    Preferences::Load();  // as after a restart
    ASSERT_TRUE(Preferences::HasKey("lastZone"));
    {
        Scene scene;
        scene.CreateObject("GM")->AddComponent<GM>();
    }
    // Loading again reads what is stored, so the check covers the saved data and not just the
    // values in memory.
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("lastZone"));
    fs::remove_all(dir);
}

class Keeper : public QuorSingletonPersistent<Keeper> {};

// A manager of a higher folder, answering two questions of lower folders (the interface that is
// not its first base sits at another address inside it).
struct Question {
    virtual ~Question() = default;
    virtual int Answer() const = 0;
};
struct OtherQuestion {
    virtual ~OtherQuestion() = default;
    virtual int Other() const = 0;
};
// Other gives one more than Answer, so a pointer to the wrong sub-object would show up as a wrong
// number: a value of 41 must come back as 42.
struct Manager : Component, Question, OtherQuestion {
    int value = 0;
    int Answer() const override { return value; }
    int Other() const override { return value + 1; }
};

TEST(GM, FindGivesWhatWasProvidedUnderEachTypeUntilItsObjectIsGone) {
    Scene scene;
    EXPECT_EQ(GM::Find<Manager>(), nullptr);  // no hub yet
    GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
    EXPECT_EQ(GM::Find<Question>(), nullptr);  // nothing provided
    GameObject* obj = scene.CreateObject("Manager");
    auto* m = obj->AddComponent<Manager>();
    m->value = 41;
    gm->Provide<Manager>(m);
    gm->Provide<OtherQuestion>(m);
    EXPECT_EQ(GM::Find<Manager>(), m);
    ASSERT_NE(GM::Find<OtherQuestion>(), nullptr);
    EXPECT_EQ(GM::Find<OtherQuestion>()->Other(), 42);  // the right sub-object, not the manager's
    EXPECT_EQ(GM::Find<Question>(), nullptr);           // provided only under what was asked

    // Providing again replaces the earlier one.
    auto* second = scene.CreateObject("Second")->AddComponent<Manager>();
    second->value = 7;
    gm->Provide<Question>(second);
    gm->Provide<Manager>(second);
    EXPECT_EQ(GM::Find<Question>()->Answer(), 7);
    EXPECT_EQ(GM::Find<Manager>(), second);

    // A destroyed provider is forgotten; the others stay.
    Destroy(obj);
    // The Manager entry first held the destroyed object's component and was then replaced by
    // second, so forgetting the first provider must not clear it. The step of zero seconds runs
    // the scene once without moving time on.
    scene.Step(0.f);
    EXPECT_EQ(GM::Find<OtherQuestion>(), nullptr);
    EXPECT_EQ(GM::Find<Manager>(), second);
}

TEST(GM, ALaterHubAnswersOnlyWhatWasProvidedToIt) {
    Manager* first = nullptr;
    {
        Scene scene;
        GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
        first = scene.CreateObject("Manager")->AddComponent<Manager>();
        gm->Provide<Manager>(first);
        gm->Provide<Question>(first);
        ASSERT_EQ(GM::Find<Manager>(), first);
    }
    Scene scene;
    EXPECT_EQ(GM::Find<Manager>(), nullptr);  // no hub in this scene yet
    GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
    EXPECT_EQ(GM::Find<Manager>(), nullptr);
    EXPECT_EQ(GM::Find<Question>(), nullptr);
    auto* m = scene.CreateObject("Manager")->AddComponent<Manager>();
    m->value = 3;
    // Manager and Question were known to the first hub; providing a third type here must not bring
    // their old answers back, since those would point into a destroyed scene.
    gm->Provide<OtherQuestion>(m);  // a type the first hub never had
    EXPECT_EQ(GM::Find<Manager>(), nullptr);
    ASSERT_NE(GM::Find<OtherQuestion>(), nullptr);
    EXPECT_EQ(GM::Find<OtherQuestion>()->Other(), 4);
}

TEST(QuorSingletonPersistent, LaterInstanceRemovesItsObject) {
    Scene scene;
    GameObject* first = scene.CreateObject("first");
    Keeper* k = first->AddComponent<Keeper>();
    GameObject* second = scene.CreateObject("second");
    second->AddComponent<Keeper>();
    scene.Step(kDt);
    EXPECT_EQ(Keeper::I(), k);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(scene.Find("second"), nullptr);
}

TEST(InputManager, SwitchesTheDispatcher) {
    Scene scene;
    EventDispatcher dispatcher(scene);
    auto* input = scene.CreateObject("GM")->AddComponent<InputManager>();
    input->eventSystem = &dispatcher;
    input->Disable();
    EXPECT_FALSE(dispatcher.enabled());
    input->Enable();
    EXPECT_TRUE(dispatcher.enabled());
}

TEST(DataLibrary, LevelTemplateFindsRegisteredBuilderByListedName) {
    // The registry outlives the library, so the names used here must not be registered elsewhere:
    // late_test has to be unknown at its first get().
    TemplateRegistry::Register("rock_test", [](GameObject&) {});
    DataLibrary lib;
    lib.levelTemplates.push_back({"rock_test", nullptr});
    ASSERT_NE(lib.LevelTemplate("rock_test"), nullptr);
    EXPECT_EQ(lib.LevelTemplate("rock_test")->name, "rock_test");
    // Registered but not listed by the catalogue: not a level template.
    TemplateRegistry::Register("other_test", [](GameObject&) {});
    EXPECT_EQ(lib.LevelTemplate("other_test"), nullptr);
    // A reference resolved before its builder registered finds it once it has.
    TemplateRef late{"late_test", nullptr};
    EXPECT_EQ(late.get(), nullptr);
    TemplateRegistry::Register("late_test", [](GameObject&) {});
    ASSERT_NE(late.get(), nullptr);
    EXPECT_EQ(late.get()->name, "late_test");
}

TEST(ColorPaletteEffect, MapsEachPixelToNearestPaletteColour) {
    Scene scene;
    auto* fx = scene.CreateObject("fx")->AddComponent<ColorPaletteEffect>();
    EXPECT_FALSE(fx->enabled());  // off unless switched on
    fx->effectMaterial = {Color(0, 0, 0), Color(1, 1, 1), Color(1, 0, 0)};
    Image img(2, 1);
    std::uint8_t* a = img.At(0, 0);
    // Squared RGB distance shows the expected picks. For (200, 30, 20) it is 4325 to red, 41300 to
    // black and 108875 to white, so red. For (100, 100, 90) it is 28100 to black, 42125 to red and
    // 75275 to white, so black. Apply works when called directly, although the component is
    // disabled.
    a[0] = 200, a[1] = 30, a[2] = 20, a[3] = 128;
    std::uint8_t* b = img.At(1, 0);
    b[0] = 100, b[1] = 100, b[2] = 90, b[3] = 255;
    fx->Apply(img);
    EXPECT_EQ(img.At(0, 0)[0], 255);
    EXPECT_EQ(img.At(0, 0)[1], 0);
    EXPECT_EQ(img.At(0, 0)[3], 128);  // alpha kept
    EXPECT_EQ(img.At(1, 0)[0], 0);
}

struct ViewFixture : ::testing::Test {
    Scene scene;
    CameraManager* cams = nullptr;

    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, kDt);
        Screen::SetSize(540, 960);
        GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
        GameObject* rig = scene.CreateObject("CameraRig");
        cams = rig->AddComponent<CameraManager>();
        GameObject* camObj = scene.CreateObject("Camera", rig);
        cams->cam = camObj->AddComponent<Camera>();
        cams->pixelPerfects = {cams->cam};
        gm->cameraManager = cams;
    }
};

TEST_F(ViewFixture, ParalaxFollowsRigAtAFraction) {
    auto* layer = scene.CreateObject("Hills")->AddComponent<Paralax>();
    layer->ratio = 4.f;
    layer->offset = {0.1f, 0.5f};
    layer->transform().localPosition.z = 3.f;
    cams->transform().SetPosition({1.01f, -2.f, 0.f});
    scene.Step(kDt);
    Vec3 p = layer->transform().position();
    // x is 1.01 / 4 = 0.2525, rounded to 0.25 before the offset is added, giving 0.35. y is not
    // divided by the ratio: the rig's -2 counts as 2 and is added to 0.5.
    EXPECT_NEAR(p.x, 0.25f + 0.1f, 1e-5f);  // RoundToPixel(0.2525) = 0.25
    EXPECT_NEAR(p.y, 0.5f + 2.f, 1e-5f);
    EXPECT_EQ(p.z, 3.f);
}

TEST_F(ViewFixture, ScreenPinnedObjectsSnapAndSpan) {
    cams->transform().SetPosition({0.3f, -1.f, 0.f});
    GameObject* ui = scene.CreateObject("Corner");
    auto* pin = ui->AddComponent<AbsolutePosition>();
    pin->position = {1.f, 1.f};  // top right
    pin->pixelOffset = {-0.05f, -0.05f, 0.f};
    GameObject* bar = scene.CreateObject("Bar");
    auto* sr = bar->AddComponent<SpriteRenderer>();
    sr->size = {1.f, 0.2f};
    auto* span = bar->AddComponent<AbsoluteSize>();
    span->spriteRenderer = sr;
    span->spacing = 0.1f;
    scene.Step(kDt);
    Vec3 p = ui->transform().localPosition;
    // Half the view is 1.35 by 2.4, so the corner lies at 0.3 + 1.35 = 1.65 and -1 + 2.4 = 1.4;
    // the offset of -0.05 is in world units and gives 1.6 and 1.35.
    EXPECT_NEAR(p.x, 0.3f + 1.35f - 0.05f, 1e-4f);
    EXPECT_NEAR(p.y, -1.f + 2.4f - 0.05f, 1e-4f);
    EXPECT_NEAR(sr->size.x, 2.7f - 0.1f, 1e-4f);
    EXPECT_EQ(sr->size.y, 0.2f);
}

TEST(ScrollingBackground, TilesScrollLeftAndWrap) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 0.1f);
    Scene scene;
    auto sheet = std::make_shared<Image>(200, 10);
    Sprite pic;
    pic.sheet = sheet;
    pic.width = 200;
    pic.height = 10;
    GameObject* o = scene.CreateObject("Clouds");
    auto* left = scene.CreateObject("L", o)->AddComponent<SpriteRenderer>();
    auto* right = scene.CreateObject("R", o)->AddComponent<SpriteRenderer>();
    auto* bg = o->AddComponent<ScrollingBackground>();
    bg->sprite = &pic;
    bg->leftSprite = left;
    bg->rightSprite = right;
    bg->speed = 5.f;  // half a tile per step of 0.1 s
    scene.Step(0.1f);
    // The 200 pixels make 2 units, so a unit is 100 pixels. The length is known only after a step,
    // once the fields above have been set.
    EXPECT_FLOAT_EQ(bg->spriteLength, 2.f);
    EXPECT_EQ(left->sprite, &pic);
    for (int i = 0; i < 12; ++i) {
        scene.Step(0.1f);
        float lx = left->transform().localPosition.x;
        // The left tile may pass one tile length by up to 0.5 before it wraps. The right one must
        // stay one length to its right, also across the wrap, or a gap would show.
        EXPECT_GE(lx, -2.f - 0.5f - 1e-4f);
        EXPECT_NEAR(right->transform().localPosition.x, lx + 2.f, 1e-5f);
    }
    // The frame time is static and would otherwise carry over into later tests.
    Time::SetFixedFrameTime(true, kDt);
}

}  // namespace
}  // namespace pk
