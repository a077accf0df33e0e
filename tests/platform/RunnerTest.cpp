#include "platform/sdl/Runner.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "HeadlessFixture.hpp"
#include "engine/assets/ImageIO.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Time.hpp"

namespace pk::testing {
namespace {

// Notes the frame of every click it gets and of every Escape press it sees in its update.
class Watcher : public Component, public IPointerClickHandler {
  public:
    std::vector<std::int64_t> clicks, escapes;
    void OnPointerClick(const PointerEventData&) override { clicks.push_back(Time::frameCount()); }

  protected:
    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) escapes.push_back(Time::frameCount());
    }
};

class Runner : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Time::SetFixedFrameTime(true);
        Input::Reset();
        GameObject* button = scene.CreateObject("PlayButton");
        button->transform().localPosition = {0.5f, -1.f, 0.f};
        button->AddComponent<CircleCollider>(0.1f);
        watcher = button->AddComponent<Watcher>();
        camera->backgroundColor = {0.f, 1.f, 0.f, 1.f};
        // Tests run as parallel processes: each its own file.
        shot = (std::filesystem::temp_directory_path() /
                ("pelkira-runner-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                   .string();
        std::filesystem::remove(shot);
    }
    void TearDown() override {
        Time::SetFixedFrameTime(false);
        std::filesystem::remove(shot);
    }
    int Run(const std::string& script, int frames, std::string* error) {
        platform::RunOptions o;
        o.frames = frames;
        std::string why;
        EXPECT_TRUE(ParseInputScript(script, o.script, why)) << why;
        o.screenshots.push_back({2, shot});
        return platform::RunHeadless(scene, *display, dispatcher, o, error);
    }
    EventDispatcher dispatcher{scene};
    Watcher* watcher = nullptr;
    std::string shot;
};

TEST_F(Runner, ScriptedTapsAndKeysReachTheGameOnTheirFrames) {
    std::string error;
    ASSERT_EQ(Run("2 tap PlayButton\n"
                  "4 key Escape\n"
                  "5 down 0.5 0.5\n"  // the screen's middle: not the button
                  "5 up 0.5 0.5\n"
                  // the button's centre: (0.5, -1) is at screen fraction (0.685, 0.708)
                  "6 down 0.685 0.708\n"
                  "7 up 0.685 0.708\n",
                  8, &error),
              0)
        << error;
    EXPECT_EQ(watcher->clicks, (std::vector<std::int64_t>{2, 7}));
    EXPECT_EQ(watcher->escapes, (std::vector<std::int64_t>{4}));
    EXPECT_FALSE(Input::GetKey(Key::Escape));  // released the frame after
    Image img;
    ASSERT_TRUE(LoadPng(shot, img));
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    EXPECT_EQ(PixelAt(img, 270, 480), (Rgba{0, 255, 0, 255}));
}

TEST_F(Runner, ATapOnNoShownControlStopsTheRun) {
    std::string error;
    EXPECT_EQ(Run("3 tap MissingButton\n", 10, &error), 1);
    EXPECT_NE(error.find("MissingButton"), std::string::npos) << error;
    EXPECT_NE(error.find("frame 3"), std::string::npos) << error;
    EXPECT_EQ(Time::frameCount(), 2);  // frames 1 and 2 ran, 3 did not
    scene.Find("PlayButton")->SetActive(false);
    EXPECT_EQ(Run("1 tap PlayButton\n", 1, &error), 1);  // a hidden control is no control
}

}  // namespace
}  // namespace pk::testing

#include "platform/sdl/HeadlessSession.hpp"

namespace pk::testing {
namespace {

TEST(HeadlessSessionTest, DrivesAScenePressByPressWithPictures) {
    Scene scene;
    GameObject* cam = scene.CreateObject("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {1.f, 0.f, 0.f, 1.f};
    GameObject* button = scene.CreateObject("PlayButton");
    button->AddComponent<CircleCollider>(0.2f);
    auto* watcher = button->AddComponent<Watcher>();
    platform::HeadlessSession play(scene);
    play.Frames(3);
    ASSERT_TRUE(play.Tap("PlayButton"));
    EXPECT_FALSE(play.Tap("Nothing"));
    play.Key(Key::Escape);
    play.Frames(2);
    EXPECT_EQ(watcher->clicks, (std::vector<std::int64_t>{4}));
    EXPECT_EQ(watcher->escapes, (std::vector<std::int64_t>{4}));
    play.Down(0.5f, 0.5f);  // the button sits in the middle
    play.Frames(1);
    play.Up(0.5f, 0.5f);
    play.Frames(1);
    EXPECT_EQ(watcher->clicks, (std::vector<std::int64_t>{4, 7}));
    EXPECT_EQ(play.framesRun(), 7);
    Image shot = play.Screenshot();
    ASSERT_EQ(shot.width, 540);
    EXPECT_EQ(PixelAt(shot, 10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(play.Picture().width, 270);
    // Drawing only on demand shows the same picture.
    play.drawEveryFrame = false;
    cam->GetComponent<Camera>()->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    play.Frames(2);
    EXPECT_EQ(PixelAt(play.Screenshot(), 10, 10), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace pk::testing
