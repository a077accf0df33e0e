#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

// Who drives a root's tip: the player's steering (the main root, `isPivot`, and the alternative
// sub-roots), the root's own wandering (`isAI`: sub-roots and radicelles), or a creature
// (`isAnimal`: worm and grub bodies, `isHostile` ones chasing the main root).
struct RootDrive {
    bool isAI = true;
    bool isRadicelle = false;
    bool isAnimal = false;
    bool isHostile = false;
    bool isGrub = false;
    bool isPivot = false;
    // The wandering of an AI root: its turn rate range in degrees per processed frame (x low,
    // y high) and its chance per processed frame of reversing the turn.
    Vec2 turnFactor;
    float randomness = 0.f;
    // An AI sprout heads for the nearest shown mineral.
    bool seekMinerals = false;

    // Calls v(name, field, required) for every field, under its authored name.
    template <class V>
    void VisitFields(V&& v) {
        v("isAI", isAI, false);
        v("isRadicelle", isRadicelle, false);
        v("isAnimal", isAnimal, false);
        v("isHostile", isHostile, false);
        v("isGrub", isGrub, false);
        v("isPivot", isPivot, false);
        v("turnFactor", turnFactor, false);
        v("randomness", randomness, false);
        v("seekMinerals", seekMinerals, false);
    }
};

// The body that grows, whoever drives it: its steps and speeds, its health and colours, where it
// may go, how it sprouts and what it does to what it touches.
struct RootGrowth {
    std::int32_t maxLength = 0;  // creature bodies: points kept (0: no limit)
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
    float mineralMultiplier = 1.f;
    float poisonMultiplier = 1.f;
    bool circleCollect = false;
    bool doubleSprout = false;
    // The physics layers the main root's sweep meets.
    std::uint32_t raycastMask = 0xffffffffu;

    template <class V>
    void VisitFields(V&& v) {
        v("maxLength", maxLength, false);
        v("wiggleFrequency", wiggleFrequency, false);
        v("wiggleStrength", wiggleStrength, false);
        v("StepLength", StepLength, true);
        v("autoSplitFrequency", autoSplitFrequency, false);
        v("radicelleSplitFrequency", radicelleSplitFrequency, false);
        v("liveColor", liveColor, false);
        v("deadColor", deadColor, false);
        v("maxHealth", maxHealth, true);
        v("baseSpeed", baseSpeed, true);
        v("maxTurnAngle", maxTurnAngle, false);
        v("deceleration", deceleration, false);
        v("minSpeed", minSpeed, false);
        v("sproutAngle", sproutAngle, false);
        v("copyHealth", copyHealth, false);
        v("isHorizontalConstrained", isHorizontalConstrained, false);
        v("horizontalConstraint", horizontalConstraint, false);
        v("isVerticalConstrained", isVerticalConstrained, false);
        v("verticalConstraint", verticalConstraint, false);
        v("cannotDrink", cannotDrink, false);
        v("waterDepletion", waterDepletion, false);
        v("canBreakRocks", canBreakRocks, false);
        v("mineralMultiplier", mineralMultiplier, false);
        v("poisonMultiplier", poisonMultiplier, false);
        v("circleCollect", circleCollect, false);
        v("doubleSprout", doubleSprout, false);
        v("raycastMask", raycastMask, false);
    }
};

// The authored values of one root: declared here once, read by the loader through VisitFields,
// and copied whole into each RootController made from a template (a root's Init may then change
// its own copy).
struct RootTraits : RootDrive, RootGrowth {
    template <class V>
    void VisitFields(V&& v) {
        RootDrive::VisitFields(v);
        RootGrowth::VisitFields(v);
    }
};

// A root template (content/roots/): the root's traits, its body line, its sounds and effects, and
// the templates of what it sprouts.
struct RootTemplateData : RootTraits {
    std::string name;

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
