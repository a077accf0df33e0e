#pragma once

#include <string>

#include "game/scene/Backdrop.hpp"
#include "game/scene/RootScenario.hpp"

namespace pk {

class Scene;

// The root development scenario (game/root) dressed with the game's backdrop: the sky, the hills,
// the ground line and the earth around the level's column, with the avatar standing idle, so the
// steered root is seen growing through the real level. The camera follows the tip down the
// column. Returns what BuildRootScenario returns; on failure nothing is dressed.
RootScenario BuildDressedRootScenario(Scene& scene, const std::string& contentDir,
                                      const RootScenarioOptions& options, std::string& error,
                                      Backdrop* backdrop = nullptr);

}  // namespace pk
