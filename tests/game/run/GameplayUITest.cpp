/*
 * Checks the stars and next threshold shown during a run, and the health that starWater gives
 * back, with a species whose thresholds are 100, 200 and 300. The fixture builds the display
 * hidden, with three star renderers and one label; tests of it call Init, set a score and step
 * frames before they read anything. The last test reads the threshold list that LevelStart prints.
 */
#include "RunScreensFixture.hpp"
#include "engine/assets/Sprite.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/LevelStart.hpp"

namespace pk {
namespace {

class GameplayUITest : public test::RunScreensFixture {
  protected:
    void SetUp() override {
        RunScreensFixture::SetUp();
        on.name = "on";
        off.name = "off";
        GameObject* hud = scene.CreateObject("GameplayUI");
        ui = hud->AddComponent<GameplayUI>();
        ui->on = &on;
        ui->off = &off;
        ui->starContainer = scene.CreateObject("Stars", hud);
        ui->levelThresholdContainer = scene.CreateObject("Threshold", hud);
        ui->levelThresholdText = AddText(ui->levelThresholdContainer.get(), "Text");
        for (int i = 0; i < 3; ++i)
            ui->stars.push_back(scene.CreateObject("Star", ui->starContainer.get())
                                    ->AddComponent<SpriteRenderer>());
        hud->SetActive(false);
        Species({100, 200, 300});
    }
    // Gives one character per star in list order, so two lit stars read "**.". A star counts as
    // lit only if its sprite is the fixture's own `on` object; the comparison is by address, not
    // by name.
    std::string Stars() const {
        std::string s;
        for (SpriteRenderer* r : ui->stars) s += r->sprite == &on ? '*' : '.';
        return s;
    }
    Sprite on, off;
    GameplayUI* ui = nullptr;
};

TEST_F(GameplayUITest, StarsAndNextThresholdFollowTheScore) {
    ui->Init();
    EXPECT_EQ(ui->levelThresholdText->text, "100");
    struct Case {
        std::int32_t score;
        const char* stars;
        const char* next;
    };
    // A threshold counts as reached when the score equals it: 299 has passed 100 and 200 and still
    // waits for 300, while 300 lights the third star and leaves no next threshold, hence "MAX".
    for (Case c : {Case{0, "...", "100"}, Case{150, "*..", "200"}, Case{299, "**.", "300"},
                   Case{300, "***", "MAX"}}) {
        SetScore(c.score);
        Frames(60);  // the bop and the text's lift are over
        EXPECT_EQ(Stars(), c.stars) << c.score;
        EXPECT_EQ(ui->levelThresholdText->text, c.next) << c.score;
    }
}

TEST_F(GameplayUITest, StarWaterGivesBackHalfTheHealthOnEachThreshold) {
    player->upgrades.Set("starWater", 1);
    struct Case {
        float health, after;
    };
    // The gift is 50: 30 rises to 80, while 70 would reach 120 and stops at 100.
    for (Case c : {Case{30.f, 80.f}, Case{70.f, 100.f}}) {
        SetScore(0);
        ui->Init();
        root->health = c.health;
        Frames(1);  // the run's first frame counts as reaching level 1
        // Set again because that first frame may already have given health; the next frame then
        // measures only the gift for reaching 100.
        root->health = c.health;
        SetScore(100);
        Frames(1);
        EXPECT_FLOAT_EQ(root->health, c.after) << c.health;
        Frames(1);  // and only once
        EXPECT_FLOAT_EQ(root->health, c.after) << c.health;
    }
    // Without the skill the health stays.
    player->upgrades.Set("starWater", 0);
    SetScore(0);
    ui->Init();
    Frames(1);
    root->health = 30.f;
    // Jumps over two thresholds in one frame, and the health must still not move.
    SetScore(200);
    Frames(1);
    EXPECT_FLOAT_EQ(root->health, 30.f);
}

TEST_F(GameplayUITest, LevelStartListsEffectiveThresholds) {
    EXPECT_EQ(LevelStart::ScoresText(tree), "100\n200\n300\n");
    player->upgrades.Set("strongTrunk", 1);
    // One level of strongTrunk takes a tenth off each threshold, so 200 becomes 180.
    EXPECT_EQ(LevelStart::ScoresText(tree), "90\n180\n270\n");
}

}  // namespace
}  // namespace pk
