// The body of a root: its stored points, the drawn line with its width and colour bands (the
// health gauge), and the fades that run when a root dies.
#include "engine/log/Log.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Time.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

float RootController::lengthTotal() const {
    // Sprouts that are gone (radicelles after their fade) still count: the score never falls.
    float total = length + goneSubRootsLength_;
    for (const Ref<RootController>& sub : subRoots)
        if (sub) total += sub->length;
    return total;
}

void RootController::OnDestroy() {
    if (RootController* p = parent.get()) p->goneSubRootsLength_ += length;
}

void RootController::AddPoint(Vec3 p) {
    Positions.push_back(p);
    std::size_t n = Positions.size();
    // A step that doubled back onto the point two before cancels the one between.
    if (n > 5) {
        Vec3 d = Positions[n - 1] - Positions[n - 3];
        if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f) {
            Positions.erase(Positions.end() - 2);
            --n;
        }
    }
    if (isAnimal && n > static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength)) {
        // The tail follows the head. At least the head stays, so the next step has a base.
        const std::size_t drop = std::min<std::size_t>(5, n - 1);
        Positions.erase(Positions.begin(), Positions.begin() + static_cast<std::ptrdiff_t>(drop));
        n = Positions.size();
        if (isAnimalDying) {
            maxLength -= 5;
            if (maxLength <= 3) {
                if (RootCreatures* insects = RootServices::Insects()) insects->DeleteWorm(*this);
            }
        }
    }
    if (!lineR) return;
    if (isAnimal) {
        lineR->SetPositions(Positions);
    } else {
        // Only the newest point is written: the earlier drawn points already equal the list.
        lineR->SetPositionCount(static_cast<int>(n));
        lineR->SetPosition(static_cast<int>(n) - 1, p);
    }
}

void RootController::UpdateGradientTimes() {
    // The last maxHealth / 16 units of the body are the gauge, its last health / 16 units filled.
    // Before the body has any length both times lie at the base.
    if (length <= 0.f) {
        healthFactor = 0.f;
        healthFactorMax = 0.f;
        return;
    }
    healthFactor = 1.f - (0.5f / length) * (health / maxHealth) * maxHealth * 0.125f;
    healthFactorMax = 1.f - (0.5f / length) * maxHealth * 0.125f;
}

void RootController::UpdateWidth(float dt) {
    if (!lineR) return;
    if (isAnimal) {
        lineR->widthMultiplier = startWidthMultipler + 0.02f * speedBoost;
    } else if (circleCollect && collectedCircle > 0.f) {
        lineR->widthMultiplier = startWidthMultipler + 0.1f * collectedCircle;
        collectedCircle -= 4.f * dt;
    } else {
        lineR->widthMultiplier = startWidthMultipler + (speedBoost > 0.f ? 0.05f : 0.f);
    }
}

void RootController::SetKeys(std::initializer_list<std::pair<Color, float>> keys) {
    if (!lineR) return;
    // Every growing root sets its bands each frame: the gradient's own lists are refilled and
    // handed back, so no list is made or freed.
    Gradient& g = lineR->colorGradient;
    std::vector<GradientColorKey> colors = std::move(g.colorKeys);
    colors.clear();
    for (auto& [c, t] : keys) colors.push_back({c, t});
    std::vector<GradientAlphaKey> alphas = std::move(g.alphaKeys);
    alphas.clear();
    alphas.push_back({1.f, 0.f});
    alphas.push_back({1.f, 1.f});
    g.SetKeys(std::move(colors), std::move(alphas));
}

void RootController::SetGradient(Color startColor, Color endColor, float time) {
    if (isAnimal) return;
    SetKeys({{startColor, time}, {endColor, 1.f}});
}

void RootController::SetGradient(Color startColor, Color middleColor, Color endColor,
                                 float timeStart, float timeMid) {
    if (isAnimal) return;
    SetKeys({{startColor, timeStart}, {middleColor, timeMid}, {endColor, 1.f}});
}

void RootController::FillFromTemplate() {
    if (!lineR) {
        LogWarning("WTF " + gameObject()->name());
        return;
    }
    Positions.assign(lineR->positions.begin(), lineR->positions.end());
    positions = Positions;
    if (Positions.empty()) LogWarning("WTF " + gameObject()->name());
}

Routine RootController::DieGradient() {
    const Color live = RootServices::Colors().liveRoot;
    const Color deadC = RootServices::Colors().deadRoot;
    // The dead colour sweeps from the tip to the base in a fifth of a second.
    for (float t = 0.f; t < 1.f; t += 5.f * Time::deltaTime()) {
        SetKeys({{live, 1.f - t}, {deadC, 1.f}});
        co_await NextFrame();
    }
    SetKeys({{deadC, 0.5f}, {deadC, 1.f}});
}

Routine RootController::DieRadicelleGradient() {
    co_await Seconds(0.5f);
    for (float t = 0.f; t < 1.f; t += 5.f * Time::deltaTime()) {
        if (lineR && lineR->positionCount() > 1)
            lineR->SetPosition(1, Mathf::LerpVec3(lineR->GetPosition(1), lineR->GetPosition(0), t));
        co_await NextFrame();
    }
    Destroy(gameObject());
}

}  // namespace pk
