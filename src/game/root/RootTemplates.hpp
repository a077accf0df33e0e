#pragma once

#include "game/core/ContentRoot.hpp"

namespace pk {

class GameObject;
class RootController;

// Root templates are content records (RootTemplateData, in the content catalogue): everything a
// root starts with (speeds, turns, colours, flags, its first drawn points and line width).
//
// Creates a root from its template under `parent` (the object's hooks run, its growth waits for
// Init). The body is a line in the object's own frame, starting from the template's points.
RootController* InstantiateRoot(const RootTemplateData& t, GameObject* parent);

}  // namespace pk
