#pragma once

namespace pk {

class GM;
class GameObject;

// Builds the run's screens under the interface root and hands each to the hub: the level start
// panel, the in-run display with its counters, the level end and the payout. Their layout follows
// the screen's orientation (portrait phone or landscape) at the reference resolution.
void BuildRunScreens(GM& gm, GameObject& uiRoot);

}  // namespace pk
