#pragma once

#include <vector>

#include "engine/assets/Sprite.hpp"

namespace pk {

// A soil's pictures come in parts that continue one another down a column: part k is followed
// by part k + 1 and the last by the first, so a column of them is one unbroken picture that
// repeats only after every part has been shown. The frame list "<first part's name>_rows" lists
// them top to bottom; a picture without one is a single part.
std::vector<const Sprite*> SoilParts(const Sprite* first);

// The part shown in row `row` of a column (any whole number, negative ones too): row k shows
// part k mod the count, so neighbouring rows always continue one another. Null for no parts.
const Sprite* SoilPartAt(const std::vector<const Sprite*>& parts, int row);

}  // namespace pk
