#pragma once

#include <deque>
#include <string>

#include "game/core/ContentRoot.hpp"

namespace pk {

class GameObject;
class RootController;

// Root templates are content records: everything a root starts with (speeds, turns, colours,
// flags, its first drawn points and line width). This reads content/roots/roots.json:
//
//   {"roots": [{"name": "mainRoot", "isAI": false, "isPivot": true, "baseSpeed": 1.2,
//               "liveColor": "#8a5a3cff", "points": [[0, 0], [0, -0.02]],
//               "widthCurve": [[0, 0.6], [1, 1]], "subrootTemplate": "subRoot", ...}, ...]}
//
// Field names are RootTemplateData's. Names of other root templates are resolved to records;
// sounds and effects stay names until the assets resolve them. On failure returns false and
// `error` names the file and the field.
bool LoadRootTemplates(const std::string& file, std::deque<RootTemplateData>& out,
                       std::string& error);

// Creates a root from its template under `parent` (the object's hooks run, its growth waits for
// Init). The body is a line in the object's own frame, starting from the template's points.
RootController* InstantiateRoot(const RootTemplateData& t, GameObject* parent);

}  // namespace pk
