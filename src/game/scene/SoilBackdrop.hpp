#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Sprite.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class Camera;
class SpriteRenderer;

// One soil of the column under the surface: its background tile and its side wall, `height`
// units tall (a whole number of background tiles). The last band runs on down without end.
struct SoilBand {
    const Sprite* bkg = nullptr;
    const Sprite* border = nullptr;
    float height = 0.f;
};

// The underground behind everything: soils stacked from `top` down, each tiled from its
// background sprite across the view, with the side walls at `left` and `right` (the right one
// mirrored). Only the part the camera sees is laid out, on whole tiles counted from each band's
// top and from the left wall, so the column can be as deep as a level goes and the tiles never
// slide.
class SoilBackdrop : public Component {
  public:
    std::vector<SoilBand> bands;  // top to bottom
    float top = 0.f;              // scene height of the first band's top edge
    float left = -1.35f;          // scene x of the walls' outer edges
    float right = 1.35f;
    int sortingOrder = -100;  // the walls draw one above
    int layer = 0;
    Ref<Camera> view;  // whose view is covered (none: the main camera)

    // The band holding scene height y (the last one below the column's end), or -1 above it.
    int BandAt(float y) const;
    // Scene height of band i's top edge.
    float BandTop(int i) const;

    // Lays the tiles out for the view as it stands (runs every LateUpdate, after the camera
    // moved). The pieces are made at the first call, so set the bands before.
    void Fit();

  protected:
    void LateUpdate() override;

  private:
    struct Pieces {
        SpriteRenderer* bkg = nullptr;
        SpriteRenderer* leftWall = nullptr;
        SpriteRenderer* rightWall = nullptr;
    };
    std::vector<Pieces> pieces_;
    std::vector<float> tops_;  // band tops, then the last band's (endless) bottom
    // The right walls: each left wall mirrored into a picture of its own. (A mirrored quad goes
    // through the software renderer's triangle path, whose sampling is a pixel off in one of
    // the two triangles; an unmirrored copy is copied pixel for pixel.)
    void Build();
};

}  // namespace pk
