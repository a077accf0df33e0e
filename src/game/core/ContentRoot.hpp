#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

// The authored values of a root template (content/roots/roots.json): everything a
// RootController starts with. Fields not listed keep the controller's construction defaults.
struct RootTemplateData {
    std::string name;

    bool isAI = true;
    bool isRadicelle = false;
    bool isAnimal = false;
    bool isHostile = false;
    bool isGrub = false;
    bool isPivot = false;

    Vec2 turnFactor;  // AI turn rate range, degrees per processed frame (low, high)
    float randomness = 0.f;
    std::int32_t maxLength = 0;
    float wiggleFrequency = 0.f;
    float wiggleStrength = 0.f;
    float StepLength = 1.f;
    float autoSplitFrequency = 0.f;
    float radicelleSplitFrequency = 0.05f;
    Color liveColor;
    Color deadColor;
    float maxHealth = 5.f;
    float baseSpeed = 1.f;
    float maxTurnAngle = 360.f;
    float deceleration = 0.f;
    float minSpeed = 0.f;
    float sproutAngle = 0.f;
    bool copyHealth = false;
    bool isHorizontalConstrained = false;
    Vec2 horizontalConstraint;
    bool isVerticalConstrained = false;
    Vec2 verticalConstraint;
    bool cannotDrink = false;
    float waterDepletion = 1.f;
    bool canBreakRocks = false;
    bool seekMinerals = false;
    float mineralMultiplier = 1.f;
    float poisonMultiplier = 1.f;
    bool circleCollect = false;
    bool doubleSprout = false;
    std::uint32_t raycastMask = 0xffffffffu;

    // The body line.
    float widthMultiplier = 0.05f;
    CurveRef widthCurve;  // empty: constant width
    std::int32_t sortingOrder = 0;
    std::vector<Vec3> points;  // the drawn points a root starts from; never empty

    ClipRef digSound;
    ClipRef caveExitSound;
    ClipRef caveEnterSound;

    // Other root templates (empty: none).
    std::string subrootTemplate;
    std::string alternativeRootTemplate;
    std::string radicelleTemplate;
    const RootTemplateData* subroot = nullptr;
    const RootTemplateData* alternativeRoot = nullptr;
    const RootTemplateData* radicelle = nullptr;

    // Effects built by code.
    TemplateRef digFx;
    TemplateRef soilEntryFX;
};

}  // namespace pk
