#pragma once

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class GameObject;
class SeedButton;
class SpriteRenderer;
class TextRenderer;
struct TreeData;

// The panel between seed selection and the seed throw: a dark veil over the play field, the held
// seeds and the plant button. Opening it saves the game, so a level chosen is never lost.
class LevelStart : public Component {
  public:
    SpriteRenderer* fog = nullptr;
    Ref<GameObject> uiElements;
    std::vector<SeedButton*> seedSelectionButtons;
    Ref<GameObject> treeInfo;
    // The plant button, which the tutorial hand points at.
    Ref<GameObject> plantButton;
    TextRenderer* treeName = nullptr;
    TextRenderer* treeDescription = nullptr;
    TextRenderer* treeScores = nullptr;
    SpriteRenderer* treeIcon = nullptr;
    RoutineHandle routine;

    // Saves, opens the panel, points the camera at the surface and fills the seed buttons.
    void Show();
    // Closes the panel, starts the in-run display and lifts the veil.
    void Hide();
    // The species block: name, description, the grown tree's look and every threshold.
    void ShowTreeInfo(const TreeData& data);

    // Every effective threshold of the species, one a line.
    static std::string ScoresText(const TreeData& data);

  private:
    Routine ShowRoutine();
    Routine HideRoutine();
};

}  // namespace pk
