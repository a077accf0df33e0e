/*
 * Reports the screen to the state dump when it is named or enabled, and withdraws it on disable,
 * on destroy and in the destructor.
 */
#include "game/ui/ScreenName.hpp"

#include "engine/log/StateDump.hpp"

namespace pk {

void ScreenName::Set(std::string name) {
    name_ = std::move(name);
    // A name set while inactive is only stored; OnEnable reports it later.
    if (isActiveAndEnabled()) StateDump::ScreenShown(this, name_);
}

void ScreenName::OnEnable() {
    if (!name_.empty()) StateDump::ScreenShown(this, name_);
}

void ScreenName::OnDisable() {
    StateDump::ScreenHidden(this);
}

void ScreenName::OnDestroy() {
    StateDump::ScreenHidden(this);
}

ScreenName::~ScreenName() {
    StateDump::ScreenHidden(this);
}

}  // namespace pk
