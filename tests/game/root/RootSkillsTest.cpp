#include <cctype>
#include <functional>
#include <string>

#include "RootFixture.hpp"

namespace pk::test {
namespace {

// One skill key at one level: what the root shows of it, and the value its formula gives.
struct SkillCase {
    const char* key;
    int level;
    const char* what;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const SkillCase& c) {
    return os << c.key << "@" << c.level << " " << c.what;
}

class RootSkills : public RootFixture, public ::testing::WithParamInterface<SkillCase> {
  protected:
    void SetUp() override {
        RootFixture::SetUp();
        for (int i = 0; i < GetParam().level; ++i) player->AddUpgrade(GetParam().key);
    }
    // How far a root grew over its next processed frame.
    static float StepOf(RootController* r, const std::function<void()>& frame) {
        const float before = r->length;
        frame();
        return r->length - before;
    }
    float Measure(const std::string& what) {
        if (what == "creature maxLength") {
            PlantMain(MainTemplate());
            RootController* worm = InstantiateRoot(WormTemplate(), scene.CreateObject("holder"));
            Frames(1);
            return static_cast<float>(worm->maxLength);
        }
        if (what == "sub-root maxHealth" || what == "sub-root baseSpeed") {
            RootController* main = PlantMain(MainTemplate());
            RootController* sub = Sprout(main, SubTemplate(), {1.f, 0.f});
            return what == "sub-root maxHealth" ? sub->maxHealth : sub->baseSpeed;
        }
        if (what == "radicelle maxHealth") {
            RootController* main = PlantMain(MainTemplate());
            RootTemplateData hair = SubTemplate();
            hair.isRadicelle = true;
            return Sprout(main, hair, {1.f, 0.f})->maxHealth;
        }
        if (what == "main maxTurnAngle") return PlantMain(MainTemplate())->maxTurnAngle;
        if (what == "main maxHealth") return PlantMain(MainTemplate())->maxHealth;
        if (what == "main health loss per second") {
            RootTemplateData t = MainTemplate();
            t.waterDepletion = 2.f;
            RootController* main = PlantMain(t);
            Hold({0.f, -1.f});
            const float before = main->health;
            Frames(90);
            return before - main->health;
        }
        if (what == "main speedBoost floor") {
            RootController* main = PlantMain(MainTemplate());
            Hold({0.f, -1.f});
            Frames(5);
            return main->speedBoost;
        }
        if (what == "boosted step factor") {
            // step = |v| x (boost + vigor) / 1.5 x dt for a steered root at full speed.
            RootController* main = PlantMain(MainTemplate());
            Hold({0.f, -1.f});
            Frames(1);
            main->speedBoost = 1.f;
            const float step = StepOf(main, [&] { Frames(1); });
            return step * 1.5f / kDt / main->velocity.Length() - main->vigor();
        }
        if (what == "sub-root step factor") {
            // step = |v| x strength x (1 + vigor) / 1.5 x dt, every second frame.
            RootController* main = PlantMain(MainTemplate());
            Hold({0.f, -1.f});
            RootController* sub = Sprout(main, SubTemplate(), {1.f, 0.f});
            const float step = StepOf(sub, [&] { Frames(2); });
            return step * 1.5f / kDt / sub->velocity.Length() / (1.f + sub->vigor());
        }
        if (what == "frames per timed sprout") {
            RootTemplateData t = MainTemplate();
            t.autoSplitFrequency = 0.205f;
            RootController* main = PlantMain(t);
            Hold({0.f, -1.f});
            // Frames between two resets of the timer.
            int lastReset = -1;
            for (int frame = 1; frame <= 200; ++frame) {
                const float before = main->autoSplit;
                Frames(1);
                if (main->autoSplit >= before) continue;
                if (lastReset >= 0) return static_cast<float>(frame - lastReset);
                lastReset = frame;
            }
            return -1.f;
        }
        if (what == "seeds need stars") return static_cast<float>(player->seedStarThreshold());
        ADD_FAILURE() << "no measure for " << what;
        return 0.f;
    }
};

TEST_P(RootSkills, FormulaHolds) {
    const SkillCase& c = GetParam();
    EXPECT_NEAR(Measure(c.what), c.expected, 1e-3f * (1.f + std::abs(c.expected)));
}

// Each formula at level 0 and at a higher level.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, RootSkills,
    ::testing::Values(
        // maxLength = 50 + 20 x level
        SkillCase{"wormSize", 0, "creature maxLength", 50.f},
        SkillCase{"wormSize", 2, "creature maxLength", 90.f},
        // maxHealth = 0.4 + 0.1 x level, baseSpeed = 3 + 0.5 x level; radicelles keep 0.1
        SkillCase{"subRootsLifespan", 0, "sub-root maxHealth", 0.4f},
        SkillCase{"subRootsLifespan", 3, "sub-root maxHealth", 0.7f},
        SkillCase{"subRootsLifespan", 0, "sub-root baseSpeed", 3.f},
        SkillCase{"subRootsLifespan", 3, "sub-root baseSpeed", 4.5f},
        SkillCase{"subRootsLifespan", 3, "radicelle maxHealth", 0.1f},
        // maxTurnAngle = 90 + 90 x level
        SkillCase{"flexibility", 0, "main maxTurnAngle", 90.f},
        SkillCase{"flexibility", 2, "main maxTurnAngle", 270.f},
        // maxHealth += 2 x level (template 5)
        SkillCase{"waterCapacity", 0, "main maxHealth", 5.f},
        SkillCase{"waterCapacity", 3, "main maxHealth", 11.f},
        // loss per second = waterDepletion (2) x (0.5 - 0.025 x level)
        SkillCase{"retention", 0, "main health loss per second", 1.f},
        SkillCase{"retention", 4, "main health loss per second", 0.8f},
        // speedBoost floor 0.5 while level > 0
        SkillCase{"comboBoost", 0, "main speedBoost floor", 0.f},
        SkillCase{"comboBoost", 1, "main speedBoost floor", 0.5f},
        // boost factor = 3 + 0.5 x level
        SkillCase{"wormSpeed", 0, "boosted step factor", 3.f},
        SkillCase{"wormSpeed", 2, "boosted step factor", 4.f},
        // AI roots: step x (0.5 + 0.1 x level)
        SkillCase{"strength", 0, "sub-root step factor", 0.5f},
        SkillCase{"strength", 3, "sub-root step factor", 0.8f},
        // period / (level + 1): 0.205 s is 19 frames at 90 per second, 0.1025 s is 10
        SkillCase{"sproutChance", 0, "frames per timed sprout", 19.f},
        SkillCase{"sproutChance", 1, "frames per timed sprout", 10.f},
        // 4 with "nutStar" at any level, else 5
        SkillCase{"nutStar", 0, "seeds need stars", 5.f},
        SkillCase{"nutStar", 1, "seeds need stars", 4.f},
        SkillCase{"nutStar", 3, "seeds need stars", 4.f}),
    [](const ::testing::TestParamInfo<SkillCase>& info) {
        // e.g. subRootsLifespan3_subrootbaseSpeed
        std::string name = std::string(info.param.key) + std::to_string(info.param.level) + "_";
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace pk::test
