/*
 * Keeps a component's enabled state in step with its lifecycle hooks and starts and stops its
 * routines. A routine takes its first step inside StartRoutine and passes to the scene only if
 * unfinished. The component keeps weak references, through which StopAllRoutines, also run on
 * destruction, reaches those still alive.
 */
#include "engine/scene/Component.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

Component::~Component() {
    StopAllRoutines();
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    live_ = on && owner_ && owner_->activeInHierarchy();
    // While the scene is building, only the flags change and no hook runs.
    if (!owner_ || !owner_->activeInHierarchy() || owner_->scene().building()) return;
    if (on && !onEnableCalled_) {
        if (!awoken_) {
            // Set before the call, so a SetEnabled made inside Awake cannot run it twice.
            awoken_ = true;
            Awake();
        }
        onEnableCalled_ = true;
        OnEnable();
    } else if (!on && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!owner_ || !owner_->activeInHierarchy()) {
        LogWarning("a routine cannot start on the inactive object " +
                   (owner_ ? owner_->name() : std::string("?")));
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    auto h = routine.release();
    h.promise().state = state.get();
    state->top = h;
    state->current = h;
    state->owner = this;
    state->ownerLife = lifeToken();
    state->startFrame = Time::frameCount();
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& w) { return w.expired(); }),
        routines_.end());
    // Listed before the first Resume, so StopAllRoutines called from within that step finds it.
    routines_.push_back(state);
    state->Resume();
    if (!state->Finished()) owner_->scene().AddRoutine(state);
    return RoutineHandle(state);
}

RoutineHandle& Component::StartRoutine(RoutineHandle& purpose, Routine routine) {
    purpose.Stop();
    purpose = StartRoutine(std::move(routine));
    return purpose;
}

void Component::StopAllRoutines() {
    // Moved out first, so code run by Stop cannot alter the list being walked.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& w : list)
        if (auto s = w.lock()) s->Stop();
}

}  // namespace pk
