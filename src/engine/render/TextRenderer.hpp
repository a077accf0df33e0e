#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

class BitmapFont;
struct Glyph;

// Where the block of text sits relative to the object's origin.
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

// One laid-out character of the text (colour tags removed; spaces and line breaks count as
// characters that are not visible). Vertices are in the object's local frame, world units, in
// the order bottom left, top left, top right, bottom right.
struct TextCharacter {
    char32_t ch = 0;
    bool isVisible = false;
    int lineNumber = 0;
    Vec3 vertices[4];
    Color colors[4];
};

struct TextInfo {
    std::vector<TextCharacter> characters;
    int lineCount = 0;
    int characterCount() const { return static_cast<int>(characters.size()); }
};

// Text in the pixel font. `text` may carry "<color=#RRGGBBAA>...</color>" tags (nested tags
// restore the outer colour; #RRGGBB means opaque). A tagged word takes the tag's red, green and
// blue, and the lower of the tag's and `color`'s alpha, so fading the label fades every word.
// Glyphs are drawn at a whole-number multiple of the font's own size, chosen from `fontSize`.
//
// Text effects work on the laid-out characters:
//   label.ForceMeshUpdate();                 // lay out the current text now
//   auto& ch = label.textInfo().characters;  // move their vertices ...
//   label.UpdateVertexData();                // ... and draw the moved vertices
// Changing the text (or colour, size, alignment, font) lays it out afresh at the next draw, or at
// the next ForceMeshUpdate / textInfo(), dropping such edits.
class TextRenderer final : public Renderer {
  public:
    TextRenderer() { HasNoFrameHooks(); }

    std::string text;
    Color color = Color::White();
    // Line height wanted, in pixels of the reference resolution. The drawn scale is the whole
    // multiple of the font's line height nearest to it (at least 1); 0 means the font's own size.
    float fontSize = 0.f;
    TextAlignment alignment = TextAlignment::Center;
    // Lines longer than this (world units) break at spaces; 0 never breaks.
    float maxWidth = 0.f;
    // Extra pixels between lines, at the font's own scale.
    int lineSpacing = 0;
    const BitmapFont* font = nullptr;  // none: the default font

    void SetText(std::string t) { text = std::move(t); }

    // Lays out the current text now.
    void ForceMeshUpdate();
    // The laid-out characters (laid out first when the text changed since).
    TextInfo& textInfo();
    // Draws the characters' current vertices and colours from now on.
    void UpdateVertexData();

    // Size of the laid-out block in world units (before the object's scale).
    Vec2 preferredSize();
    // The whole-number scale the glyphs are drawn at.
    int pixelScale() const;

    // The font used when a renderer names none: the loaded art's "default" font unless another
    // is set (nullptr goes back to "default"). A font of the loaded art is followed by name, so
    // after the art is loaded again the default is the new copy (none while it is not loaded);
    // a font the caller made must outlive its use as the default.
    static void SetDefaultFont(const BitmapFont* f);
    static const BitmapFont* defaultFont();

    void Draw(DrawContext& ctx) override;
    // An empty text already laid out as an empty text, whatever else changed since (such a
    // layout has no glyphs, nor would a new one). One laid out for an earlier text is laid out
    // again by Draw, as ever, so the old characters do not come back with that text.
    bool DrawsNothing() const override {
        return text.empty() && hasLayout_ && laidOut_.text.empty();
    }

    // Splits tagged text into characters with their tag colour (multiplied with `base`).
    struct Run {
        char32_t ch;
        Color color;
    };
    static std::vector<Run> ParseTags(const std::string& tagged, Color base);

  private:
    struct LayoutKey {
        std::string text;
        Color color;
        float fontSize = 0.f;
        TextAlignment alignment = TextAlignment::Center;
        float maxWidth = 0.f;
        int lineSpacing = 0;
        const BitmapFont* font = nullptr;
        unsigned artGeneration = 0;  // a reload may put a new font where the old one was
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey Key() const;
    // Whether the layout is for what would be laid out now (Key() == laidOut_, without making a
    // key: every frame asks it of every label).
    bool LaidOutAsNow() const;
    const BitmapFont* UsedFont() const;
    void Layout();

    TextInfo info_;
    std::vector<TextCharacter> drawn_;  // what Draw shows: the layout or the uploaded edits
    std::vector<const Glyph*> glyphs_;  // the glyph of each character (none when not visible)
    LayoutKey laidOut_;
    bool hasLayout_ = false;
    Vec2 blockSize_;
};

}  // namespace pk
