#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Sprite.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class Camera;
class SpriteRenderer;

// One soil of the column under the surface: its background picture and its side wall, `height`
// units tall (a whole number of the background's rows). The last band runs on down without end.
// Each picture may come in parts that continue one another down the column (SoilParts); the
// band shows them in turn.
struct SoilBand {
    const Sprite* bkg = nullptr;
    const Sprite* border = nullptr;
    float height = 0.f;
};

// The underground behind everything: soils stacked from `top` down, each laid out in rows of its
// background picture across the view, with the side walls at `left` and `right` (the right one
// mirrored). Only the part the camera sees is laid out, on whole pictures counted from each
// band's top and from the left wall, so the column can be as deep as a level goes and the
// pictures never slide. Rows are counted down the whole column (a band starts where the one
// above stopped) and row k shows part k of its soil, so parts meet as they were drawn to; a
// column beside the level's (in a view wider than it) starts one part further on, so what shows
// beside the walls is not what shows between them.
//
// While a level is built the column follows it instead: one band per slice, of the slice's soil,
// from the first slice's top down (the last slice's soil runs on below the level), so the earth
// beside the walls of a wide view is the soil of the slice beside it, and the column's row i
// shows what slice i shows.
class SoilBackdrop : public Component {
  public:
    std::vector<SoilBand> bands;  // top to bottom, when no level is built
    float top = 0.f;              // scene height of the first band's top edge
    bool followLevel = true;      // follow the level's slices while there are any
    float left = -1.35f;          // scene x of the walls' outer edges
    float right = 1.35f;
    int sortingOrder = -100;  // the walls draw one above
    int layer = 0;
    Ref<Camera> view;  // whose view is covered (none: the main camera)

    // The bands shown (the level's while it is followed, `bands` otherwise) and their top.
    const std::vector<SoilBand>& Shown() const { return following_ ? levelBands_ : bands; }
    float ShownTop() const { return following_ ? levelTop_ : top; }
    // The band holding scene height y (the last one below the column's end), or -1 above it.
    int BandAt(float y) const;
    // Scene height of band i's top edge.
    float BandTop(int i) const;
    // The background picture drawn in band `band`'s row `row` (0 its top row) and column `col`
    // (0 the level's, from the left wall; -1 left of it), and the wall picture of that row.
    const Sprite* TileAt(int band, int row, int col) const;
    const Sprite* WallAt(int band, int row) const;

    // Lays the pictures out for the view as it stands (runs every LateUpdate, after the camera
    // moved). Set the bands before the first call.
    void Fit();

  protected:
    void LateUpdate() override;

  private:
    struct Parts {
        std::vector<const Sprite*> bkg, border;
        int firstRow = 0;  // the column's row of the band's top row
    };
    std::vector<Parts> parts_;
    // The level followed: its slices and their soils when the parts were made, and the bands
    // made from them.
    bool following_ = false;
    std::vector<const void*> levelSlices_;
    std::vector<SoilBand> levelBands_;
    std::vector<const void*> scratchSlices_;
    std::vector<SoilBand> scratchBands_;
    float levelTop_ = 0.f;
    bool built_ = false;
    // Whether the level's slices changed since the parts were made (and takes them up).
    bool FollowLevel();
    std::vector<float> tops_;  // band tops, then the last band's (endless) bottom
    // Renderers handed out each frame, the rest switched off: one per picture in view.
    std::vector<SpriteRenderer*> tiles_, walls_;
    void Build();
    SpriteRenderer* Piece(std::vector<SpriteRenderer*>& pool, std::size_t& used, int order);
};

}  // namespace pk
