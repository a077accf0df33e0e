// The whole game played headless, as a player sees it: fixed frame time, a fixed seed, the
// pointer through the real event dispatcher, and the pictures read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/assets/Image.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentLevel.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/SoilParts.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/GameScene.hpp"
#include "game/scene/RootScenarioScene.hpp"
#include "game/scene/SoilBackdrop.hpp"
#include "platform/sdl/HeadlessSession.hpp"

namespace pk {
namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

Rgba At(const Image& img, int x, int y) {
    const std::uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A pixel of a sprite, (x, y) from its top left.
Rgba SpritePixel(const Sprite& s, int x, int y) {
    return At(*s.sheet, s.x + x, s.y + y);
}

int Mod(int v, int m) {
    return ((v % m) + m) % m;
}

struct GameScenario : ::testing::Test {
    void SetUp() override {
        Time::Reset();
        Random::InitState(7);
        ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
        TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");  // the baked slices
    }
};

// Between runs: the camera rests above the avatar, the sky fills the top of the picture, the
// hills and the ground line sit on the surface, and the soil below is whole tiles of topsoil with
// its walls, on the pixel grid from the soil's top edge.
TEST_F(GameScenario, GameSceneShowsSkyAboveAndSoilBelow) {
    Scene scene;
    platform::HeadlessSession play(scene);
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, ::testing::TempDir()};
    ASSERT_NE(BuildGameScene(ctx), nullptr);
    play.Frames(30);
    const Image pic = play.Picture();
    ASSERT_EQ(pic.width, 270);
    ASSERT_EQ(pic.height, 480);

    // The camera rests 1.2 above the avatar, who stands on the ground line at 0.1; the view is
    // 4.8 tall, so its top edge is at 3.7 and the picture's row r shows the heights below
    // 3.7 - r / 100.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->transform().position().y, 1.3f, 1e-4f);
    ASSERT_NE(GM::Player(), nullptr);
    EXPECT_NEAR(GM::Player()->RootOrigin().y, 0.f, 1e-6f);  // the roots' frame is the scene's

    // The sky: its picture stands on the ground line, so row r shows the sky's row 120 + r.
    const Sprite* sky = Assets::Sprite("sky");
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->height, 480);
    for (int r = 0; r < 40; r += 3)
        for (int x = 0; x < 270; x += 5) {
            const Rgba want = SpritePixel(*sky, Mod(x + 113, sky->width), 120 + r);
            ASSERT_EQ(At(pic, x, r), want) << "sky at " << x << "," << r;
        }

    // The soil: topsoil from just under the grass's dirt lip (-0.02) down, tiled from the left
    // wall's outer edge; every pixel between the walls is the tile's, so no seam anywhere.
    const Sprite* topsoil = Assets::Sprite("soil_topsoil_bkg");
    const Sprite* wall = Assets::Sprite("soil_topsoil_border");
    ASSERT_NE(topsoil, nullptr);
    ASSERT_NE(wall, nullptr);
    const int soilTopRow = 372;  // (3.7 + 0.02) * 100
    int differing = 0;
    for (int r = soilTopRow + 6; r < 480; ++r)
        for (int x = wall->width; x < 270 - wall->width; ++x)
            if (At(pic, x, r) !=
                SpritePixel(*topsoil, Mod(x, topsoil->width), Mod(r - soilTopRow, topsoil->height)))
                ++differing;
    EXPECT_EQ(differing, 0) << "soil pixels off the tile pattern";
    // The walls: the left one as drawn, the right one mirrored, where the wall is opaque.
    for (int r = soilTopRow + 6; r < 480; r += 7)
        for (int x = 0; x < wall->width; ++x) {
            const Rgba w = SpritePixel(*wall, x, Mod(r - soilTopRow, wall->height));
            if (w.a != 255) continue;
            ASSERT_EQ(At(pic, x, r), w) << "left wall at " << x << "," << r;
            ASSERT_EQ(At(pic, 269 - x, r), w) << "right wall at " << x << "," << r;
        }

    // Between the two: the ground line's grass, green over the line (row 360 is height 0.1).
    const Rgba grass = At(pic, 60, 361);
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);

    // Three seconds on, the clouds have drifted and the earth has not moved.
    play.Frames(270);
    const Image later = play.Picture();
    // The avatar (22 x 26 at the middle of the line) plays its idle frames; nothing else under
    // the clouds moves.
    auto inAvatar = [](int x, int r) { return x >= 124 && x < 146 && r >= 334 && r < 360; };
    int skyChanged = 0, restChanged = 0;
    for (int r = 0; r < 480; ++r)
        for (int x = 0; x < 270; ++x)
            if (At(pic, x, r) != At(later, x, r) && !inAvatar(x, r))
                ++(r < 200 ? skyChanged : restChanged);
    EXPECT_GT(skyChanged, 100);
    EXPECT_EQ(restChanged, 0);
}

// Phones whose screens are taller than the picture show it between bars: the picture is the
// same as on a screen of its own shape, both walls at its edges and the avatar in its middle.
TEST_F(GameScenario, LetterboxedScreensShowTheWholeLevelWidth) {
    const int soilTopRow = 372;
    for (auto [w, h] : {std::pair{720, 1600}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Scene scene;
        platform::HeadlessSession play(scene, w, h);
        GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR,
                             ::testing::TempDir()};
        ASSERT_NE(BuildGameScene(ctx), nullptr);
        play.Frames(3);
        const Image pic = play.Picture();
        ASSERT_EQ(pic.width, 270);
        const Sprite* wall = Assets::Sprite("soil_topsoil_border");  // the scene loads the art
        ASSERT_NE(wall, nullptr);
        int wrong = 0;
        for (int r = soilTopRow + 6; r < 480; r += 7)
            for (int x = 0; x < wall->width; ++x) {
                const Rgba p = SpritePixel(*wall, x, Mod(r - soilTopRow, wall->height));
                if (p.a != 255) continue;
                if (At(pic, x, r) != p) ++wrong;
                if (At(pic, 269 - x, r) != p) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "wall pixels not at the picture's edges";
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_NEAR(cam->transform().position().x, 0.f, 1e-4f);
    }
}

SoilBackdrop* FindSoil(const Scene& scene) {
    for (const auto& o : scene.roots())
        if (o->name() == "Backdrop") return o->GetComponentInChildren<SoilBackdrop>();
    return nullptr;
}

// Rows (or columns) of a picture: whether any two of those given are alike pixel for pixel
// over the span given. A picture that repeats within the view has such a pair at its period.
bool AnyTwoRowsAlike(const Image& pic, const std::vector<int>& rows, int x0, int x1) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            bool same = true;
            for (int x = x0; x < x1 && same; ++x) same = At(pic, x, rows[i]) == At(pic, x, rows[j]);
            if (same) return true;
        }
    return false;
}
bool AnyTwoColumnsAlike(const Image& pic, const std::vector<int>& cols, int y0, int y1) {
    for (std::size_t i = 0; i < cols.size(); ++i)
        for (std::size_t j = i + 1; j < cols.size(); ++j) {
            bool same = true;
            for (int y = y0; y < y1 && same; ++y) same = At(pic, cols[i], y) == At(pic, cols[j], y);
            if (same) return true;
        }
    return false;
}

// The camera sent down the column (as the run will take it): wherever it stops, every pixel
// between the walls is the background picture the backdrop shows in that row of that soil,
// counted from the band's top edge, so the soils and their transitions meet without a seam or a
// gap; neighbouring rows of a soil show different parts of its picture, and nothing in the view
// shows twice: no row of soil and no column of it repeats anywhere on the screen.
TEST_F(GameScenario, EverySoilIsWholePicturesAtAnyDepthAndNothingRepeatsOnScreen) {
    Scene scene;
    platform::HeadlessSession play(scene);
    play.drawEveryFrame = false;
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, ::testing::TempDir()};
    ASSERT_NE(BuildGameScene(ctx), nullptr);
    play.Frames(2);
    SoilBackdrop* soil = FindSoil(scene);
    ASSERT_NE(soil, nullptr);
    ASSERT_EQ(soil->bands.size(), 7u);  // topsoil, loam, clay, rock and the three transitions
    CameraManager* cams = GM::Cam();
    ASSERT_NE(cams, nullptr);
    auto* follow = cams->gameObject()->GetComponent<FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    const int wallW = soil->bands[0].border->width;

    // The parts a band shows in turn: each row shows another part than the row above it (the
    // band's picture comes in parts that continue one another).
    for (int band = 0; band < 7; ++band)
        for (int row = 0; row < 4; ++row) {
            ASSERT_NE(soil->TileAt(band, row, 0), nullptr);
            EXPECT_NE(soil->TileAt(band, row, 0), soil->TileAt(band, row + 1, 0))
                << "band " << band << " row " << row;
            EXPECT_NE(soil->WallAt(band, row), soil->WallAt(band, row + 1))
                << "band " << band << " row " << row;
        }

    // Rig heights (whole pixels) whose views hold: topsoil, the first transition and loam; two
    // rows of loam; loam, transition, clay; clay, transition, rock; rock far down.
    const struct {
        int camPx;
        std::size_t bands;
    } views[] = {{-452, 3}, {-900, 1}, {-1352, 3}, {-2252, 3}, {-30000, 1}};
    for (const auto& v : views) {
        SCOPED_TRACE("camera at " + std::to_string(v.camPx) + " px");
        follow->customCamTarget = {0.f, v.camPx / 100.f, 0.f};
        play.Frames(1);
        const Image pic = play.Picture();
        const int viewTopPx = v.camPx + 240;
        std::vector<int> seen;
        int differing = 0, wallsDiffering = 0;
        for (int r = 0; r < 480; ++r) {
            const int rowTopPx = viewTopPx - r;  // the pixel row's top edge, pixels up
            const int band = soil->BandAt((rowTopPx - 0.5f) / 100.f);
            ASSERT_GE(band, 0);
            if (seen.empty() || seen.back() != band) seen.push_back(band);
            const int bandTopPx = static_cast<int>(std::lround(soil->BandTop(band) * 100.f));
            const int height = soil->bands[band].bkg->height;
            const int down = bandTopPx - rowTopPx;  // pixels under the band's top
            const Sprite* bkg = soil->TileAt(band, down / height, 0);
            const Sprite* wall = soil->WallAt(band, down / height);
            ASSERT_TRUE(bkg && wall);
            for (int x = wallW; x < 270 - wallW; ++x)
                if (At(pic, x, r) != SpritePixel(*bkg, x, down % height)) ++differing;
            for (int x = 0; x < wall->width; ++x) {
                const Rgba w = SpritePixel(*wall, x, down % height);
                if (w.a != 255) continue;
                if (At(pic, x, r) != w) ++wallsDiffering;
                if (At(pic, 269 - x, r) != w) ++wallsDiffering;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(wallsDiffering, 0);
        EXPECT_EQ(seen.size(), v.bands);

        std::vector<int> rows(480), cols;
        for (int r = 0; r < 480; ++r) rows[r] = r;
        for (int x = wallW; x < 270 - wallW; ++x) cols.push_back(x);
        EXPECT_FALSE(AnyTwoRowsAlike(pic, rows, wallW, 270 - wallW)) << "a row of soil repeats";
        EXPECT_FALSE(AnyTwoColumnsAlike(pic, cols, 0, 480)) << "a column of soil repeats";
    }
}

// A landscape screen is wider than the level's column: the earth beside the walls goes on, and
// it is not the earth between them shown again.
TEST_F(GameScenario, TheEarthBesideTheColumnDoesNotRepeatIt) {
    Scene scene;
    platform::HeadlessSession play(scene, 960, 540);
    play.drawEveryFrame = false;
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, ::testing::TempDir()};
    ASSERT_NE(BuildGameScene(ctx), nullptr);
    play.Frames(2);
    SoilBackdrop* soil = FindSoil(scene);
    ASSERT_NE(soil, nullptr);
    auto* follow = GM::Cam()->gameObject()->GetComponent<FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (int camPx : {-452, -900, -2252, -30000}) {
        SCOPED_TRACE("camera at " + std::to_string(camPx) + " px");
        follow->customCamTarget = {0.f, camPx / 100.f, 0.f};
        play.Frames(1);
        const Image pic = play.Picture();
        // The walls' columns, in the picture: left of the left wall's inner side and right of
        // the right one's are earth; so is everything between.
        const int wallW = soil->bands[0].border->width;
        const int leftPx = static_cast<int>(
            std::lround(cam->WorldToTargetPoint({soil->left, camPx / 100.f, 0.f}).x));
        const int rightPx = static_cast<int>(
            std::lround(cam->WorldToTargetPoint({soil->right, camPx / 100.f, 0.f}).x));
        ASSERT_TRUE(leftPx > 0 || rightPx < pic.width)
            << "the view is no wider than the column: " << leftPx << ".." << rightPx;
        std::vector<int> cols;
        for (int x = 0; x < pic.width; ++x)
            if ((x < leftPx || x >= leftPx + wallW) && (x < rightPx - wallW || x >= rightPx))
                cols.push_back(x);
        EXPECT_FALSE(AnyTwoColumnsAlike(pic, cols, 0, pic.height)) << "a column of earth repeats";
    }
}

// A level's slices: slice i shows part i of its soil's pictures, background and walls alike,
// so the next slice of the same soil shows the next part (parts continue one another) and no
// two slices in a row look the same; the same level built again looks the same.
TEST_F(GameScenario, SlicesOfOneSoilShowTheNextPartOfItsPictures) {
    const std::vector<std::string> names = {"meadow_topsoil_01",    "meadow_topsoil_02",
                                            "meadow_toploam_01",    "meadow_loamstones_01",
                                            "meadow_loamstones_02", "meadow_loamstones_03",
                                            "meadow_loamstones_01", "meadow_loamclay_01",
                                            "meadow_claystones_01", "meadow_claystones_02"};
    auto build = [&](std::vector<const Sprite*>& bkgs, std::vector<const Sprite*>& walls) {
        Scene scene;
        platform::HeadlessSession play(scene);
        play.drawEveryFrame = false;
        std::string error;
        RootScenarioOptions options;
        options.slices = names;
        RootScenario s = BuildDressedRootScenario(scene, PELKIRA_CONTENT_DIR, options, error);
        ASSERT_NE(s.spawner, nullptr) << error;
        play.Frames(static_cast<int>(names.size()) + 5);
        ASSERT_TRUE(s.spawner->built()) << s.spawner->error();
        LevelManager* level = GM::Find<LevelManager>();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->levelSlices.size(), names.size());
        for (const Ref<LevelSlice>& slice : level->levelSlices) {
            ASSERT_TRUE(slice && slice->background && slice->border && slice->borderRight);
            bkgs.push_back(slice->background->sprite);
            walls.push_back(slice->border->sprite);
            EXPECT_EQ(slice->borderRight->sprite, slice->border->sprite);
        }
    };
    std::vector<const Sprite*> bkgs, walls;
    build(bkgs, walls);
    if (HasFatalFailure()) return;

    // The soil of each slice by its kind, and the position of a picture among its soil's parts.
    auto soilOf = [](const std::string& name) -> std::string {
        if (name.find("_topsoil_") != std::string::npos) return "topsoil";
        if (name.find("_toploam_") != std::string::npos) return "topsoil_loam";
        if (name.find("_loamclay_") != std::string::npos) return "loam_clay";
        if (name.find("_loam") != std::string::npos) return "loam";
        return "clay";
    };
    auto partOf = [](const Sprite* s, const std::string& first) {
        const auto* rows = Assets::Animation(first + "_rows");
        if (!rows || !s) return -1;
        for (std::size_t k = 0; k < rows->size(); ++k)
            if ((*rows)[k] == s) return static_cast<int>(k);
        return -1;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i] + " at " + std::to_string(i));
        const std::string soil = soilOf(names[i]);
        const int part = partOf(bkgs[i], "soil_" + soil + "_bkg");
        ASSERT_GE(part, 0) << "not a picture of " << soil;
        EXPECT_EQ(partOf(walls[i], "soil_" + soil + "_border"), part) << "walls of another part";
        if (i > 0 && soilOf(names[i - 1]) == soil) {
            const int count =
                static_cast<int>(Assets::Animation("soil_" + soil + "_bkg_rows")->size());
            EXPECT_EQ(part, (partOf(bkgs[i - 1], "soil_" + soil + "_bkg") + 1) % count);
            EXPECT_NE(bkgs[i], bkgs[i - 1]);
        }
    }

    std::vector<const Sprite*> again, againWalls;
    build(again, againWalls);
    EXPECT_EQ(again, bkgs);
    EXPECT_EQ(againWalls, walls);
}

// While a level is built the backdrop's column follows it: one band per slice, showing in row i
// what slice i shows, and beside it (a landscape view is wider than the column) other parts of
// the same soil, so the layers line up across the walls without the earth between them showing
// again; once the level is cleared away the column is the authored one again.
TEST_F(GameScenario, TheBackdropFollowsTheLevelsSoilsWhileThereIsOne) {
    const std::vector<std::string> names = {"meadow_topsoil_01", "meadow_toploam_01",
                                            "meadow_loamstones_01", "meadow_loamstones_02",
                                            "meadow_loamclay_01"};
    Scene scene;
    platform::HeadlessSession play(scene, 960, 540);
    play.drawEveryFrame = false;
    std::string error;
    RootScenarioOptions options;
    options.slices = names;
    Backdrop backdrop;
    RootScenario s =
        BuildDressedRootScenario(scene, PELKIRA_CONTENT_DIR, options, error, &backdrop);
    ASSERT_NE(s.spawner, nullptr) << error;
    SoilBackdrop* soil = backdrop.soil;
    ASSERT_NE(soil, nullptr);
    play.Frames(static_cast<int>(names.size()) + 5);
    ASSERT_TRUE(s.spawner->built()) << s.spawner->error();
    LevelManager* level = GM::Find<LevelManager>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->levelSlices.size(), names.size());

    ASSERT_EQ(soil->Shown().size(), names.size());
    EXPECT_NEAR(soil->ShownTop(), 0.f, 1e-5f);  // the first slice's top
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const LevelSlice* slice = level->levelSlices[i].get();
        ASSERT_TRUE(slice && slice->background && slice->border);
        const int band = static_cast<int>(i);
        EXPECT_EQ(soil->BandAt(-3.f * static_cast<float>(i) - 1.5f), band);
        EXPECT_EQ(soil->TileAt(band, 0, 0), slice->background->sprite);
        EXPECT_EQ(soil->WallAt(band, 0), slice->border->sprite);
        const std::vector<const Sprite*> parts = SoilParts(slice->soilData->bkg.get());
        for (int col : {-1, 1}) {
            const Sprite* beside = soil->TileAt(band, 0, col);
            EXPECT_NE(std::find(parts.begin(), parts.end(), beside), parts.end())
                << "column " << col << " is not of the slice's soil";
            EXPECT_NE(beside, slice->background->sprite) << "column " << col;
        }
    }
    // Below the level its last soil runs on.
    EXPECT_EQ(soil->BandAt(-100.f), static_cast<int>(names.size()) - 1);

    s.spawner->DestroyRunObjects();
    play.Frames(2);
    ASSERT_EQ(soil->Shown().size(), soil->bands.size());
    EXPECT_EQ(soil->TileAt(0, 0, 0), soil->bands[0].bkg);
}

struct Tip {
    Vec3 at;
    std::size_t points;
    float length;
};

// The root scenario played with the pointer: holding grows the root down, steering left then
// right moves its tip left then right, letting go stops it within a few frames. The root is drawn
// over the soil in its live colour.
TEST_F(GameScenario, RootGrowsWhileHeldAndFollowsThePointer) {
    Scene scene;
    platform::HeadlessSession play(scene);
    std::string error;
    RootScenarioOptions options;     // not scripted: the test plays the pointer
    options.recipe = "meadow_easy";  // a level with room to steer either way
    Backdrop backdrop;
    RootScenario s =
        BuildDressedRootScenario(scene, PELKIRA_CONTENT_DIR, options, error, &backdrop);
    ASSERT_NE(s.root, nullptr) << error;
    ASSERT_NE(backdrop.soil, nullptr);
    RootController* root = s.root;
    auto now = [&] { return Tip{root->tipPosition, root->Positions.size(), root->lengthTotal()}; };

    play.drawEveryFrame = false;
    play.Frames(10);
    const Tip idle = now();
    play.Frames(20);
    EXPECT_EQ(now().points, idle.points) << "grew without a hold";

    // Held below the screen's centre: down it goes.
    play.Down(0.5f, 0.8f);
    play.Frames(60);
    const Tip down = now();
    EXPECT_LT(down.at.y, idle.at.y - 0.5f);
    EXPECT_GT(down.length, idle.length + 0.5f);
    EXPECT_GT(down.points, idle.points);
    EXPECT_NEAR(down.at.x, idle.at.x, 0.15f);

    // To the left of the centre, then to the right.
    play.Move(0.1f, 0.55f);
    play.Frames(45);
    const Tip left = now();
    EXPECT_LT(left.at.x, down.at.x - 0.4f);
    // The tip turns at a few degrees a frame: it swings on to the left before it comes back.
    play.Move(0.9f, 0.55f);
    float leftmost = left.at.x;
    for (int i = 0; i < 120; ++i) {
        play.Frames(1);
        leftmost = std::min(leftmost, root->tipPosition.x);
    }
    const Tip right = now();
    EXPECT_GT(right.at.x, leftmost + 0.4f);
    EXPECT_GT(right.length, left.length);

    // The tip is in view and the body is drawn over the soil, in the root's live colour.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Image pic = play.Picture();
    const Vec3 mid =
        root->transform().TransformPoint(root->Positions[root->Positions.size() * 3 / 4]);
    const Vec2 p = cam->WorldToTargetPoint(mid);
    ASSERT_TRUE(p.x >= 1 && p.x < 269 && p.y >= 1 && p.y < 479) << p.x << "," << p.y;
    const Color live = root->liveColor;
    const Rgba want{static_cast<int>(std::lround(live.r * 255)),
                    static_cast<int>(std::lround(live.g * 255)),
                    static_cast<int>(std::lround(live.b * 255)), 255};
    bool found = false;  // the line is a few pixels wide; look in the pixel's neighbourhood
    for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
            found = At(pic, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy) == want;
    EXPECT_TRUE(found) << "no root colour " << want << " near " << p.x << "," << p.y;
    EXPECT_GE(backdrop.soil->BandAt(mid.y), 0) << "the body lies in the soil";

    // Letting go: the tip slows to a stop within a few frames, then no more points.
    play.Up(0.9f, 0.55f);
    play.Frames(15);
    const Tip released = now();
    EXPECT_LE(released.points, right.points + 15);
    play.Frames(60);
    EXPECT_EQ(now().points, released.points);
    EXPECT_EQ(now().at.y, released.at.y);
    EXPECT_FALSE(root->dead);
}

}  // namespace
}  // namespace pk
