#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// Cuts the sprite drawn on its object into pie slices around the object's position, one mesh
// object per slice, so a breaking obstacle can fly apart. The slices tile the ellipse inscribed
// in the sprite; they live until their owner destroys them.
class RadialSpriteSlicer : public Component {
  public:
    int numberOfSlices = 8;
    Material meshMaterial;  // each slice draws with its own copy

    // One object per slice, in slice order ("Slice_0", "Slice_1", ...). None without a sprite.
    std::vector<GameObject*> SliceSprite();

    // Slice `sliceIndex` of `numberOfSlices`: the triangle from the centre between the angles
    // i x 360 / n and (i + 1) x 360 / n. Texture coordinates have their origin at the top left of
    // the texture, as the renderer's are: `uvOffset` is the sprite region's top left corner and
    // `uvSize` its size, as fractions of the texture.
    GameObject* CreateRadialSlice(int sliceIndex, const Sprite& sprite,
                                  std::shared_ptr<const Image> texture, Vec2 pivotNormalized,
                                  Vec2 spriteSize, float ppu, Vec3 spritePosition, Vec2 uvOffset,
                                  Vec2 uvSize);
};

}  // namespace pk
