#pragma once

#include <string>
#include <vector>

namespace pk {

struct LevelDefinition;

// Expands a level recipe into the slice list of a level record: for each stratum its drawn
// kinds (a length in [lengthMin, lengthMax), each kind drawn from a pool holding every id
// `probability` times), then its transition kind; last the kind "aquifer". Each kind becomes the
// name of a slice data file drawn from `available` among those starting with
// zoneId + "_" + kind + "_". A kind with no file is a content error: returns false naming it.
bool ExpandLevelRecipe(const LevelDefinition& recipe, const std::vector<std::string>& available,
                       std::vector<std::string>& slices, std::string& error);

}  // namespace pk
