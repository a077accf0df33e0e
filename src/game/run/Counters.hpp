#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

class SpriteRenderer;
class TextRenderer;

// The in-run and between-run counters. Each rewrites its text every frame from the live values
// of the hub and the player record; the text itself comes from a static function so the screens
// and the tests agree on what a value looks like.

// The run's score in nine digits, the leading zeros dim.
class ScoreCounter : public Component {
  public:
    Color offColor;
    Color greenColor;
    TextRenderer* text = nullptr;

    void Set(float v);
    static std::string Text(float v, Color offColor);

  protected:
    void Update() override;

  private:
    // The text last made and what it was made from: the score is set every frame and mostly
    // stays the same, so its text is made again only when the score or the colour changed.
    std::string made_;
    std::uint32_t madeBits_ = 0;  // the score's bits: -0 and 0 may read differently
    Color madeColor_;
    bool hasMade_ = false;
};

// The run's points in six digits, the leading zeros dim (all six when there are none).
class CoinCounter : public Component {
  public:
    Color offColor;
    TextRenderer* counterText = nullptr;

    static std::string Text(std::int32_t coins, Color offColor);

  protected:
    void Update() override;
};

// The combo factor, "/" and the factor on the hundredths grid.
class ComboCounter : public Component {
  public:
    TextRenderer* text = nullptr;

    static std::string Text(float comboMultiplier);

  protected:
    void Update() override;
};

// The camera's depth and the run's deepest point, in centimetres. It alone records that deepest
// point (PlayerManager::currentMaxDepth), so it stays live through every run.
class DepthCounter : public Component {
  public:
    TextRenderer* currentDepthText = nullptr;
    TextRenderer* rootMaxDepthText = nullptr;

    // A height in world units as the counter writes it: "1234 CM" for -12.345.
    static std::string DepthText(float height);

  protected:
    void Update() override;
};

// Stars owned.
class StarCountUI : public Component {
  public:
    TextRenderer* counterText = nullptr;

  protected:
    void Update() override;
};

// Money owned.
class MoneyCount : public Component {
  public:
    TextRenderer* counterText = nullptr;

  protected:
    void Update() override;
};

// Wood has no store yet: six dim zeros.
class WoodCounter : public Component {
  public:
    Color offColor;
    TextRenderer* counterText = nullptr;
    SpriteRenderer* currencyIcon = nullptr;

  protected:
    void Update() override;
};

// Fruit has no store yet: the counter keeps whatever its text was authored with.
class FruitCounter : public Component {
  public:
    Color offColor;
    TextRenderer* counterText = nullptr;
    SpriteRenderer* currencyIcon = nullptr;
};

// A whole number as the counters write it (no fraction part, no grouping).
std::string WholeNumberText(double v);
// The shortest decimal form of a float ("3.5", "1", "1.1").
std::string ShortestText(float v);

}  // namespace pk
