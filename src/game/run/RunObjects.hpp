#pragma once

namespace pk {

class DataLibrary;
class GameObject;
class PlayerManager;
struct Template;

// The scene objects the run works with, built once with the game scene: the avatar's character
// (on `avatar`, which the scene has dressed with a frame animator), the two overlays, the
// transition's shape and dark screen, the loading animation and the tutorial hand (on `screen`,
// the plane that rides with the screen camera), the tree template, and the run's curves and
// sounds from the catalogue.
void BuildRunObjects(PlayerManager& player, GameObject& avatar, GameObject& screen,
                     const DataLibrary& library);

// The tree grown at the end of a run: a sprite with a frame animator and the Tree component.
const Template& TreeTemplate();

}  // namespace pk
