#include "game/ui/TextCopier.hpp"

namespace pk {

void TextCopier::Update() {
    TextRenderer* to = self.get();
    TextRenderer* from = source.get();
    // Only on a change: assigning the same text would lay the copy out again for nothing.
    if (to && from && to->text != from->text) to->text = from->text;
}

}  // namespace pk
