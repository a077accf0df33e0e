/*
 * Keeps the run's number labels up to date. On each Update a counter reads its value from the
 * score rules, the player record or the camera, formats it and writes it to its label, doing
 * nothing when the label or its source is absent. DepthCounter also writes back to the player
 * record, keeping the deepest point reached.
 */
#include "game/run/Counters.hpp"

#include <bit>
#include <charconv>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/ScoreRules.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

// Cuts toward zero instead of rounding: 12.9 gives "12", and -0.5 gives "0" without a sign.
std::string WholeNumberText(double v) {
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

std::string ShortestText(float v) {
    char buf[32];
    // With no format or precision given, to_chars writes the fewest digits that read back as the
    // same float, so 1.5 gives "1.5" and 2 gives "2". It adds no terminator, hence the explicit
    // end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ---- ScoreCounter

std::string ScoreCounter::Text(float v, Color offColor) {
    std::string digits = WholeNumberText(v);
    std::string out;
    // Each dim zero is its own colour run, as the counter has always written them.
    for (std::size_t i = digits.size(); i < 9; ++i) out += QuorUtil::ColorText("0", offColor);
    return out + digits;
}

void ScoreCounter::Set(float v) {
    if (!text) return;
    const auto bits = std::bit_cast<std::uint32_t>(v);
    // Comparing bits lets even a NaN match itself, so the text is rebuilt only when value or
    // colour changes.
    if (!hasMade_ || bits != madeBits_ || !(offColor == madeColor_)) {
        made_ = Text(v, offColor);
        madeBits_ = bits;
        madeColor_ = offColor;
        hasMade_ = true;
    }
    // Whatever wrote over the label since is written over again, as ever.
    if (text->text != made_) text->text = made_;
}

void ScoreCounter::Update() {
    Set(ScoreRules::Score());
}

// ---- CoinCounter

std::string CoinCounter::Text(std::int32_t coins, Color offColor) {
    std::string digits = std::to_string(coins);
    // Returning here keeps the subtraction below at one or more; it is unsigned and would wrap
    // from seven digits on. 42 becomes four dim zeros and "42".
    if (digits.size() > 5) return digits;
    std::string zeros(6 - digits.size(), '0');
    std::string number = coins == 0 ? QuorUtil::ColorText(digits, offColor) : digits;
    return QuorUtil::ColorText(zeros, offColor) + number;
}

void CoinCounter::Update() {
    PlayerRecord* player = GM::Player();
    if (counterText && player) counterText->text = Text(player->coins, offColor);
}

// ---- ComboCounter

std::string ComboCounter::Text(float comboMultiplier) {
    return "/" + ShortestText(QuorMath::RoundToPixel(comboMultiplier));
}

void ComboCounter::Update() {
    PlayerRecord* player = GM::Player();
    if (text && player) text->text = Text(player->comboMultiplier);
}

// ---- DepthCounter

std::string DepthCounter::DepthText(float height) {
    return WholeNumberText(static_cast<double>(height * -100.f)) + " CM";
}

void DepthCounter::Update() {
    CameraManager* cams = GM::Cam();
    PlayerRecord* player = GM::Player();
    if (!cams || !cams->cam || !player) return;
    const float y = cams->cam->transform().position().y;
    // Depth runs down the y axis, so the deepest point is the smallest y. It is updated before the
    // labels are written, so both agree within the frame.
    if (player->currentMaxDepth > y) player->currentMaxDepth = y;
    if (currentDepthText) currentDepthText->text = DepthText(y);
    if (rootMaxDepthText) rootMaxDepthText->text = DepthText(player->currentMaxDepth);
}

// ---- The stores

void StarCountUI::Update() {
    PlayerRecord* player = GM::Player();
    if (counterText && player) counterText->text = std::to_string(player->stars);
}

void MoneyCount::Update() {
    PlayerRecord* player = GM::Player();
    if (counterText && player) counterText->text = std::to_string(player->money);
}

void WoodCounter::Update() {
    if (!counterText) return;
    std::string out;
    for (int i = 0; i < 6; ++i) out += QuorUtil::ColorText("0", offColor);
    counterText->text = out;
}

}  // namespace pk
