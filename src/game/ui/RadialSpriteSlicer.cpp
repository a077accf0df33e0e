#include "game/ui/RadialSpriteSlicer.hpp"

#include <cmath>
#include <string>

#include "engine/math/Mathf.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {

std::vector<GameObject*> RadialSpriteSlicer::SliceSprite() {
    std::vector<GameObject*> slices;
    auto* source = gameObject()->GetComponent<SpriteRenderer>();
    if (!source || !source->sprite || !source->sprite->sheet) return slices;
    const Sprite& sprite = *source->sprite;
    const Image& sheet = *sprite.sheet;
    if (sheet.width <= 0 || sheet.height <= 0 || sprite.width <= 0 || sprite.height <= 0)
        return slices;
    auto tw = static_cast<float>(sheet.width);
    auto th = static_cast<float>(sheet.height);
    Vec2 spriteSize(static_cast<float>(sprite.width), static_cast<float>(sprite.height));
    Vec2 uvOffset(sprite.x / tw, sprite.y / th);
    Vec2 uvSize(spriteSize.x / tw, spriteSize.y / th);
    Vec3 at = transform().position();
    for (int i = 0; i < numberOfSlices; ++i) {
        GameObject* slice = CreateRadialSlice(i, sprite, sprite.sheet, sprite.pivot, spriteSize,
                                              sprite.pixelsPerUnit, at, uvOffset, uvSize);
        if (slice) slices.push_back(slice);
    }
    return slices;
}

// The sprite, its pivot and the region's size are part of the slice's description; the geometry
// needs only the sizes and the region's corner.
GameObject* RadialSpriteSlicer::CreateRadialSlice(int sliceIndex, const Sprite& /*sprite*/,
                                                  std::shared_ptr<const Image> texture,
                                                  Vec2 /*pivotNormalized*/, Vec2 spriteSize,
                                                  float ppu, Vec3 spritePosition, Vec2 uvOffset,
                                                  Vec2 /*uvSize*/) {
    if (numberOfSlices <= 0 || !(ppu > 0.f) || !texture) return nullptr;
    const float w = spriteSize.x, h = spriteSize.y;
    const auto tw = static_cast<float>(texture->width);
    const auto th = static_cast<float>(texture->height);
    const float step = 360.f / static_cast<float>(numberOfSlices);
    const float a0 = static_cast<float>(sliceIndex) * step * Mathf::Deg2Rad;
    const float a1 = static_cast<float>(sliceIndex + 1) * step * Mathf::Deg2Rad;

    Mesh mesh;
    mesh.vertices = {Vec3(0.f, 0.f, 0.f),
                     Vec3(w / 2.f / ppu * std::cos(a0), h / 2.f / ppu * std::sin(a0), 0.f),
                     Vec3(w / 2.f / ppu * std::cos(a1), h / 2.f / ppu * std::sin(a1), 0.f)};
    // A vertex at local v samples the sprite at its centre plus v in pixels (the texture's rows
    // run downwards). The centre vertex samples the region's centre too, so a sprite packed into
    // a sheet with others slices into its own pixels, not the sheet's middle.
    for (const Vec3& v : mesh.vertices) {
        mesh.uvs.push_back(
            Vec2(uvOffset.x + (w / 2.f + v.x * ppu) / tw, uvOffset.y + (h / 2.f - v.y * ppu) / th));
    }
    mesh.triangles = {0, 1, 2};

    GameObject* slice = scene().CreateObject("Slice_" + std::to_string(sliceIndex), gameObject());
    slice->transform().localRotation = 0.f;
    slice->transform().SetPosition(spritePosition);
    auto* mr = slice->AddComponent<MeshRenderer>();
    mr->mesh = std::move(mesh);
    mr->material = meshMaterial;
    mr->material.mainTexture = std::move(texture);
    // Slices draw where the sprite drew, in its tint.
    if (auto* source = gameObject()->GetComponent<SpriteRenderer>()) {
        mr->sortingOrder = source->sortingOrder;
        mr->layer = source->layer;
        mr->color = source->color;
    }
    return slice;
}

}  // namespace pk
