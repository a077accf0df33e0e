#pragma once

namespace pk {

// The run's score, read by the counters, the level end and the payout.
struct ScoreRules {
    // Truncation of (the main root's total length x LengthBonus x 10 + the run's points); 0 when
    // there is no main root.
    static float Score();
    // The factor of the root's length in the score: 5 + 0.5 per "rootScore" level.
    static float LengthBonus();
};

}  // namespace pk
