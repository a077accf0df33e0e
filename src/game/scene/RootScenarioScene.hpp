#pragma once

#include <string>

#include "game/root/RootScenario.hpp"
#include "game/scene/Backdrop.hpp"

namespace pk {

class Scene;

// The root development scenario (game/root) dressed with the game's backdrop: the sky, the hills,
// the ground line and the soils, with the avatar standing idle, so the steered root is seen
// against the real soil art. The field is wider than a level (the scenario has no walls to stop
// the root), and the camera follows the tip wherever it goes. Returns what BuildRootScenario
// returns; on failure nothing is dressed.
RootScenario BuildDressedRootScenario(Scene& scene, const std::string& contentDir,
                                      const RootScenarioOptions& options, std::string& error,
                                      Backdrop* backdrop = nullptr);

// How wide the scenario's field is either way from the avatar, in units.
inline constexpr float kRootScenarioFieldHalfWidth = 12.f;

}  // namespace pk
