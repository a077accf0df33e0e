#pragma once

#include <string>

#include "engine/scene/Component.hpp"

namespace pk {

// Puts a screen's name in the game's state dump (`screen`, engine/log/StateDump.hpp): while this
// component is live its screen counts as shown, and the one shown last is on top. A screen's
// builder adds it to the screen's root object:
//
//   panel->AddComponent<ScreenName>()->Set("LevelStart");
class ScreenName : public Component {
  public:
    void Set(std::string name);
    const std::string& name() const { return name_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  public:
    ~ScreenName() override;

  private:
    std::string name_;
};

}  // namespace pk
