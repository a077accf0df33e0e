/*
 * Checks what a single Collectible shows for the record it is handed: its sprite, tint and sorting
 * order, the sheen laid over oil, and the label that appears while the record is being collected.
 * The table tests hand record after record to the same object, so a look left over from one row
 * can fail the next. Init settles the sprites and empties the label; UpdateFeedback then follows
 * the record's animScale, so it has to run after Init and again after each change to that value.
 */
#include <string>

#include "CollectibleFixture.hpp"

namespace pk::test {
namespace {

// One shown collectible with named stand-in sprites: three droplet styles per level, poison with
// its own droplets, oil with none (it borrows the water's), six minerals.
class CollectibleLook : public CollectibleFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first: it creates the gm and player whose colours, upgrades and
        // combo the tests read.
        CollectibleFixture::SetUp();
        GameObject* obj = Instantiate(poolTemplate, scene.CreateObject("Pool"));
        c = obj->GetComponent<Collectible>();
        auto list = [&](const std::string& prefix, int n) {
            std::vector<const Sprite*> out;
            for (int i = 0; i < n; ++i) {
                // Each sprite is its own heap allocation, so the raw pointers handed out stay
                // valid when the vector grows.
                sprites.push_back(std::make_unique<Sprite>());
                sprites.back()->name = prefix + std::to_string(i);
                out.push_back(sprites.back().get());
            }
            return out;
        };
        c->low = list("water_1_", 3);
        c->mid = list("water_2_", 3);
        c->high = list("water_3_", 3);
        c->full = list("water_4_", 3);
        c->poisonDroplets = {list("poison_1_", 3), list("poison_2_", 3), list("poison_3_", 3),
                             list("poison_4_", 3)};
        // The pool template makes no sheen renderer, so one is added here as a child of the
        // droplet's sprite.
        c->sheen =
            scene.CreateObject("Sheen", c->sprite->gameObject())->AddComponent<SpriteRenderer>();
        c->oilSheen = {list("oilsheen_1_", 3), list("oilsheen_2_", 3), list("oilsheen_3_", 3),
                       list("oilsheen_4_", 3)};
        c->minerals = list("mineral_", 6);
        // The list helper appends an index even to a single sprite, hence the expected names
        // "mycelium0" and "saphire0".
        c->mycelium = list("mycelium", 1)[0];
        c->saphire = list("saphire", 1)[0];
        c->textSize = Curve(1.f);
        // The curve runs straight from 0 to 1, so the sprite's expected scale is simply the
        // record's animScale.
        c->spriteSize = &grow;
        c->textJuice = Curve(1.f);
        c->posJuice = 0.3f;
    }
    // An empty renderer reads as "none", so the tables can expect a missing sprite in the same way
    // as a named one.
    std::string Shown() const { return c->sprite->sprite ? c->sprite->sprite->name : "none"; }

    Collectible* c = nullptr;
    std::vector<std::unique_ptr<Sprite>> sprites;
    AnimationCurve grow = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
};

TEST_F(CollectibleLook, EachRecordShowsItsSpriteColourAndOrder) {
    struct Case {
        CollectibleType type;
        float value;
        std::int32_t level;
        const char* sprite;
        Color color;
        int order;
    };
    const Color white = Color::White();
    // Droplet size comes from the value, not the level field, which is 0 in these rows: 0.5512
    // reaches the first threshold (0.55) and 0.6990 the third (0.65), while 0.54 is below them all
    // and shows nothing. Minerals go by level, counted from 1, so level 4 shows mineral_3 and
    // level 0 has no sprite.
    const Case cases[] = {
        // Style = truncate(frac(value x 100) x 3): 0.5512 -> .12 -> 0; 0.6345 -> .45 -> 1.
        {CollectibleType::Water, 0.5512f, 0, "water_1_0", gm->water, Collectible::kOrderDroplet},
        {CollectibleType::Water, 0.6345f, 0, "water_2_1", gm->water, Collectible::kOrderDroplet},
        {CollectibleType::Water, 0.6990f, 0, "water_3_2", gm->water, Collectible::kOrderDroplet},
        {CollectibleType::Water, 0.91f, 0, "water_4_0", gm->water, Collectible::kOrderDroplet},
        {CollectibleType::Water, 0.54f, 0, "none", gm->water, Collectible::kOrderDroplet},
        {CollectibleType::Poison, 0.6345f, 0, "poison_2_1", gm->poison, Collectible::kOrderDroplet},
        {CollectibleType::Oil, 0.6345f, 0, "water_2_1", gm->black, Collectible::kOrderDroplet},
        {CollectibleType::Mineral, 0.9f, 4, "mineral_3", white, Collectible::kOrderSolid},
        {CollectibleType::Mineral, 0.9f, 0, "none", white, Collectible::kOrderSolid},
        {CollectibleType::Mycelium, 0.9f, 1, "mycelium0", white, Collectible::kOrderSolid},
        {CollectibleType::Saphire, 0.9f, 1, "saphire0", white, Collectible::kOrderSolid},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        CollectibleData d(k.value, k.type, k.level);
        c->Init(&d);
        EXPECT_EQ(Shown(), k.sprite);
        EXPECT_EQ(c->sprite->color, k.color);
        EXPECT_EQ(c->sprite->sortingOrder, k.order);
        EXPECT_EQ(c->type, k.type);
    }
    // The last row left a level 1 sapphire, so a level of 0 and an empty sprite prove that a null
    // record clears the object.
    c->Init(nullptr);
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(c->level, 0);
    EXPECT_EQ(c->text->transform().localScale.x, 0.f);
}

// Oil is tinted black, so its glint and sheen lie on their own untinted sprite over it, style for
// style; every other record, and an oil record too low to show, leaves that sprite empty (a pool
// object re-dealt from oil to water must not keep the sheen).
TEST_F(CollectibleLook, OnlyOilShowsItsSheenOverTheDroplet) {
    struct Case {
        CollectibleType type;
        float value;
        std::int32_t level;
        const char* sheen;
    };
    // Row order matters: water follows a visible oil record, and so does the mineral, so a sheen
    // that was not cleared would show there.
    const Case cases[] = {
        {CollectibleType::Oil, 0.5512f, 0, "oilsheen_1_0"},
        {CollectibleType::Oil, 0.6345f, 0, "oilsheen_2_1"},
        {CollectibleType::Oil, 0.6990f, 0, "oilsheen_3_2"},
        {CollectibleType::Oil, 0.91f, 0, "oilsheen_4_0"},
        {CollectibleType::Water, 0.6345f, 0, "none"},
        {CollectibleType::Oil, 0.54f, 0, "none"},
        {CollectibleType::Poison, 0.6345f, 0, "none"},
        {CollectibleType::Oil, 0.6345f, 0, "oilsheen_2_1"},
        {CollectibleType::Mineral, 0.9f, 2, "none"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        CollectibleData d(k.value, k.type, k.level);
        c->Init(&d);
        EXPECT_EQ(c->sheen->sprite ? c->sheen->sprite->name : "none", k.sheen);
        EXPECT_EQ(c->sheen->color, Color::White());
        // Strictly between the two orders, the sheen draws over the droplet but under minerals and
        // other solids.
        EXPECT_GT(c->sheen->sortingOrder, Collectible::kOrderDroplet);
        EXPECT_LT(c->sheen->sortingOrder, Collectible::kOrderSolid);
    }
    // The loop ended on a mineral with no sheen, so oil is shown again to give the null record
    // something to clear.
    CollectibleData oil(0.6345f, CollectibleType::Oil, 0);
    c->Init(&oil);
    c->Init(nullptr);
    EXPECT_EQ(c->sheen->sprite, nullptr);
}

TEST_F(CollectibleLook, LabelsTellWhatCollectingPaid) {
    struct Case {
        const char* what;
        CollectibleType type;
        std::int32_t level;
        float combo;
        bool waterScore;
        const char* text;
        int order;  // 0: not checked
        Color color;
        float k;  // label scale factor
    };
    // The amount is price times combo, cut to a whole number, and the label's order is 2000 plus
    // that amount: level 3 at combo 2 pays 300 x 2 = 600 and sorts at 2600; water at combo 3.7
    // pays 3 and sorts at 2003.
    const Case cases[] = {
        {"a mineral of level 0", CollectibleType::Mineral, 0, 1.f, false, "+0", 2000,
         gm->comboColors[0], 0.8f},
        {"level 3 at combo 2", CollectibleType::Mineral, 3, 2.f, false, "+600", 2600,
         gm->comboColors[1], 1.1f},
        {"level 6 at combo 12", CollectibleType::Mineral, 6, 12.f, false, "+12000", 14000,
         gm->comboColors[3], 1.4f},
        {"water without waterScore", CollectibleType::Water, 0, 3.f, false, "", 0, Color{}, 0.8f},
        {"water with waterScore", CollectibleType::Water, 0, 3.7f, true, "+3", 2003, gm->water,
         0.8f},
        {"fungus", CollectibleType::Mycelium, 1, 1.5f, false, "/1.5", 0, gm->red, 1.f},
        {"fungus at a big combo", CollectibleType::Mycelium, 1, 100.f, false, "/100", 0, gm->red,
         2.f},
        {"sapphire", CollectibleType::Saphire, 1, 2.f, false, "+500", 2500, gm->water, 0.8f},
        {"poison", CollectibleType::Poison, 0, 2.f, false, "", 0, Color{}, 0.8f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Upgrades are wiped for each row, or waterScore would carry over into the rows after it.
        player->upgrades = {};
        if (k.waterScore) Skill("waterScore", 1);
        player->comboMultiplier = k.combo;
        CollectibleData d(0.9f, k.type, k.level);
        c->Init(&d);
        EXPECT_EQ(c->labelRenderer->text, "");
        // The record is changed after Init and the collectible sees it, because it reads the
        // caller's record rather than a copy.
        d.animScale = 0.5f;  // being collected
        c->UpdateFeedback();
        EXPECT_EQ(c->labelRenderer->text, k.text);
        if (k.order) {
            EXPECT_EQ(c->labelRenderer->sortingOrder, k.order);
        }
        // Rows without text carry a default colour that is not compared.
        if (*k.text) {
            EXPECT_EQ(c->labelRenderer->color, k.color);
        }
        // The size and juice curves are flat at 1, so the label's scale is the row's factor alone.
        EXPECT_NEAR(c->text->transform().localScale.x, k.k, 1e-5f);
        EXPECT_NEAR(c->text->transform().localPosition.y, 0.3f, 1e-5f);
        EXPECT_NEAR(c->sprite->transform().localScale.x, 0.5f, 1e-5f);
    }
}

TEST_F(CollectibleLook, ASpentRecordShowsAtTheCurvesEnd) {
    player->comboMultiplier = 1.f;
    CollectibleData d(0.9f, CollectibleType::Mineral, 2);
    c->Init(&d);
    // Init emptied the label, so it staying empty shows that UpdateFeedback wrote nothing at 0.05,
    // whereas at 0.5 it writes the amount.
    d.animScale = 0.05f;  // nearly spent: the label is no longer written
    c->UpdateFeedback();
    EXPECT_EQ(c->labelRenderer->text, "");
    d.animScale = 0.f;
    c->UpdateFeedback();
    EXPECT_EQ(c->sprite->transform().localScale.x, 0.f);
}

}  // namespace
}  // namespace pk::test
