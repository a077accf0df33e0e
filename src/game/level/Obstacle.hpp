#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "game/core/MapValue.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {

class Collider;
class ObstacleManager;
class SpriteRenderer;

// One body placed in a soil slice (a rock, a clod of dirt, a metal plate, a border, or a zone of
// water, gold, poison, oil or air). Its shapes are rasterised into the slice's collision map when
// the slice is authored; at run time the diggable ones can be worn away, which clears their cells.
//
// The class also carries the map values the collision map stores (MapValue): what kind of ground
// lies at a point.
class Obstacle : public Component, public MapValue, public RootBarrier {
  public:
    // The object's collision shapes; filled when the component is enabled (and again on demand
    // when found empty).
    std::vector<Collider*> colliders;
    // Half the side of the square around the position that rasterisation scans; a zone's radius.
    float size = 0.5f;
    std::int32_t value = Dirt;
    RoutineHandle destroyRoutine;
    SpriteRenderer* rend = nullptr;
    // The resting rotation about the view axis, in degrees, as placed in the slice.
    float startEuler = 0.f;
    bool cannotBeDug = false;
    ObstacleManager* obstacleManager = nullptr;
    float dugValue = 0.f;
    float dugFactor = 0.3f;
    // Wear needed to break the obstacle: the square root of its first shape's box area.
    float dugResistance = 0.f;
    bool destroying = false;
    // A level border: the main root treats it as impassable whatever its value.
    bool isBounds = false;

    // Writes (true) or clears (false) this obstacle's cells in om's map. Writing gives the cells
    // inside the shapes `value` and never overwrites a non-zero cell; clearing sets every in-grid
    // cell of the whole scanned square to Normal.
    void SetMapValues(bool actualValue, ObstacleManager& om);
    // `value` if one of the shapes holds the point (and actualValue is true), else 0.
    std::int32_t CheckPolygons(Vec3 worldPos, bool actualValue);
    // Stone and dirt take their colours from the colour library; others keep their sprite's.
    void ProcessColor();

    // The shapes of the object, as the component finds them.
    void ReloadColliders();

    bool StopsMainRoot(bool drillMetal) override {
        return (value == Metal && !drillMetal) || isBounds;
    }
    bool Holds(Vec3 scenePoint) override;

  protected:
    void OnEnable() override;
    void Start() override { ProcessColor(); }
};

}  // namespace pk
