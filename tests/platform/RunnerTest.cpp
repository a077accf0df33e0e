#include "platform/sdl/Runner.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessFixture.hpp"
#include "engine/assets/ImageIO.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/StateDump.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Storage.hpp"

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

// Script points are fractions of the picture, not of the window: on a screen with bars beside
// the picture the same fractions press the same spot of it.
TEST_F(Runner, ScriptPointsAreFractionsOfThePictureOnAnyScreen) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{720, 1600}, std::pair{1080, 2400},
                        std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        display->Resize(w, h);
        watcher->clicks.clear();
        const Vec2 v =
            camera->WorldToViewportPoint(scene.Find("PlayButton")->transform().position());
        const std::string at = std::to_string(v.x) + " " + std::to_string(1.f - v.y);
        std::string error;
        ASSERT_EQ(Run("1 down " + at + "\n2 up " + at + "\n", 3, &error), 0) << error;
        EXPECT_EQ(watcher->clicks.size(), 1u) << "pressed at " << at;
    }
    display->Resize(540, 960);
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

// Shows the play button from frame `showAt` on, and switches interface input off for the
// frames in [offFrom, offTo).
class Staging : public Component {
  public:
    GameObject* button = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::int64_t showAt = 0, offFrom = 0, offTo = 0;

  protected:
    void Update() override {
        std::int64_t f = Time::frameCount();
        button->SetActive(f >= showAt);
        dispatcher->SetEnabled(!(f >= offFrom && f < offTo));
    }
};

TEST_F(Runner, AnAwaitHoldsTheScriptUntilTheControlIsShownAndTakesInput) {
    GameObject* button = scene.Find("PlayButton");
    button->SetActive(false);
    auto* stage = scene.CreateObject("Stage")->AddComponent<Staging>();
    stage->button = button;
    stage->dispatcher = &dispatcher;
    stage->showAt = 10;  // shown from frame 10 on (its update runs before the frame's end)
    stage->offFrom = 5;
    stage->offTo = 20;  // but input is off until frame 20's update
    std::string error;
    ASSERT_EQ(Run("3 await PlayButton\n"
                  "0 tap PlayButton\n"  // in the frame the wait ended
                  "4 tap PlayButton\n"
                  "5 await PlayButton\n"
                  "0 tap PlayButton\n",
                  40, &error),
              0)
        << error;
    // Before frame 21 the screen shows the button with input on: the first tap lands there.
    EXPECT_EQ(watcher->clicks, (std::vector<std::int64_t>{21, 25, 26}));
}

TEST_F(Runner, AnAwaitThatRunsOutOfTimeOrFramesFailsNamingTheControl) {
    struct Case {
        const char* script;
        int frames;
        const char* says;
        std::int64_t framesRun;
    } cases[] = {
        // 0.505 s of game time have passed by frame 48 at 90 frames a second: frames 1 to 47 ran.
        {"2 await GoneButton 0.505\n", 100, "waited 0.505 s", 47},
        {"2 await GoneButton\n", 30, "ended while waiting", 30},
    };
    for (const Case& c : cases) {
        Time::Reset();
        Time::SetFixedFrameTime(true);
        std::string error;
        EXPECT_EQ(Run(c.script, c.frames, &error), 1) << c.script;
        EXPECT_NE(error.find("GoneButton"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(Time::frameCount(), c.framesRun) << c.script;
    }
}

TEST_F(Runner, StateDumpsAreWrittenAfterTheirFrames) {
    StateSection clicks{"clicks", [this] { return JsonValue(int(watcher->clicks.size())); }};
    platform::RunOptions o;
    o.frames = 6;
    std::string why;
    ASSERT_TRUE(ParseInputScript("3 tap PlayButton\n", o.script, why)) << why;
    o.dumps.push_back({2, shot + ".2.json"});
    o.dumps.push_back({0, shot + ".end.json"});
    ASSERT_EQ(platform::RunHeadless(scene, *display, dispatcher, o, &why), 0) << why;
    auto early = Storage::ReadFile(shot + ".2.json");
    auto late = Storage::ReadFile(shot + ".end.json");
    ASSERT_TRUE(early && late);
    EXPECT_NE(early->find("\"frame\": 2"), std::string::npos) << *early;
    EXPECT_NE(early->find("\"clicks\": 0"), std::string::npos) << *early;
    EXPECT_NE(late->find("\"frame\": 6"), std::string::npos) << *late;
    EXPECT_NE(late->find("\"clicks\": 1"), std::string::npos) << *late;
    std::filesystem::remove(shot + ".2.json");
    std::filesystem::remove(shot + ".end.json");
    o.dumps = {{0, "/nonexistent-dir/x.json"}};
    EXPECT_EQ(platform::RunHeadless(scene, *display, dispatcher, o, &why), 1);
    EXPECT_NE(why.find("x.json"), std::string::npos) << why;
}

TEST(FrameTimesTest, MedianP99AndMaxAreTheNearestRanks) {
    struct Case {
        std::vector<double> ms;
        double median, p99, max;
    } cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{4.0}, 4.0, 4.0, 4.0},
        {{3.0, 1.0, 2.0}, 2.0, 3.0, 3.0},
        {{1.0, 2.0, 3.0, 4.0}, 2.0, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        platform::FrameTimeSummary s = platform::SummarizeFrameTimes(c.ms);
        EXPECT_EQ(s.median, c.median);
        EXPECT_EQ(s.p99, c.p99);
        EXPECT_EQ(s.max, c.max);
    }
    // One slow frame in a hundred and one shows in the maximum, not the 99th percentile.
    std::vector<double> many(100, 1.0);
    many.push_back(50.0);
    platform::FrameTimeSummary s = platform::SummarizeFrameTimes(many);
    EXPECT_EQ(s.median, 1.0);
    EXPECT_EQ(s.p99, 1.0);
    EXPECT_EQ(s.max, 50.0);
}

TEST_F(Runner, TheDumpCarriesTheRunsFrameTimes) {
    platform::RunOptions o;
    o.frames = 5;
    o.drawEveryFrame = false;
    o.screenshots.push_back({3, shot});  // one frame drawn
    o.dumps.push_back({0, shot + ".perf.json"});
    std::string why;
    ASSERT_EQ(platform::RunHeadless(scene, *display, dispatcher, o, &why), 0) << why;
    const platform::FrameTimes& t = platform::FrameTimes::Current();
    EXPECT_EQ(t.frames(), 5u);
    EXPECT_EQ(t.drawn(), 1u);
    EXPECT_GT(t.Draw().max, 0.0);
    EXPECT_LE(t.Update().median, t.Update().max);
    auto dump = Storage::ReadFile(shot + ".perf.json");
    ASSERT_TRUE(dump);
    for (const char* key : {"\"perf\"", "\"frames\": 5", "\"drawn\": 1", "\"update\"", "\"draw\"",
                            "\"median\"", "\"p99\"", "\"max\""})
        EXPECT_NE(dump->find(key), std::string::npos) << key << " in " << *dump;
    std::filesystem::remove(shot + ".perf.json");
    // A new run starts a new record.
    o.frames = 2;
    o.dumps.clear();
    ASSERT_EQ(platform::RunHeadless(scene, *display, dispatcher, o, &why), 0) << why;
    EXPECT_EQ(t.frames(), 2u);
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

TEST(HeadlessSessionTest, AwaitRunsFramesUntilTheControlIsShownWithInputOn) {
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    GameObject* button = scene.CreateObject("PlayButton");
    button->AddComponent<CircleCollider>(0.2f);
    button->SetActive(false);
    platform::HeadlessSession play(scene);
    auto* stage = scene.CreateObject("Stage")->AddComponent<Staging>();
    stage->button = button;
    stage->dispatcher = &play.dispatcher();
    stage->showAt = 5;
    stage->offFrom = 1;
    stage->offTo = 12;
    ASSERT_TRUE(play.Await("PlayButton", 1.f));
    EXPECT_EQ(play.framesRun(), 12);  // shown from frame 5, but input on only from frame 12
    EXPECT_TRUE(play.Await("PlayButton"));  // already there: no frame runs
    EXPECT_EQ(play.framesRun(), 12);
    stage->offTo = 1000;
    play.Frames(1);
    EXPECT_FALSE(play.Await("PlayButton", 0.5f));
    EXPECT_NEAR(play.framesRun(), 13 + 45, 1);  // half a second of game time
}

}  // namespace
}  // namespace pk::testing
