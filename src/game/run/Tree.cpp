/*
 * Records what a tree was grown from and starts its sapling frames when animator and data both
 * exist.
 */
#include "game/run/Tree.hpp"

#include "game/core/ContentTree.hpp"
#include "game/root/RootController.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

void Tree::Init(const TreeData* d, RootController* r, std::int32_t lvl) {
    if (rend && d) rend->SetAnimation(d->sapling.frames, nullptr, 100, 100);
    level = lvl;
    data = d;
    root = r;
}

}  // namespace pk
