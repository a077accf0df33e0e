/*
 * Checks that updating an already laid line piece gives the same result as laying it from nothing.
 * Helpers build strokes with a fixed look along a fixed winding path. Each case lays a piece,
 * edits its strokes, lays the same piece again, and lays a second, empty piece from the edited
 * strokes. The two must agree in place, size, texels and row spans, and the returned flag and the
 * image version must tell whether the texels changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/LinePieces.hpp"

namespace pk {
namespace {

// A body's look: its rim and three tones, distinct so a wrong tone shows.
LineStroke Look(float r, std::uint32_t shade) {
    LineStroke s;
    s.r = r;
    // A shade below 0x10 keeps the four colours apart: shade 7 gives low bytes 0x17, 0x27, 0x37
    // and 0x47.
    s.rim = 0xFF000010u + shade;
    s.tone[kToneDark] = 0xFF000020u + shade;
    s.tone[kToneBody] = 0xFF000030u + shade;
    s.tone[kToneLit] = 0xFF000040u + shade;
    return s;
}

// A wandering line of `n` strokes from (x, y), each `len` pixels long: the first `own` of them
// the piece's, the rest a neighbour's.
std::vector<LineStroke> Wander(int n, int own, float x, float y, float len, float r,
                               std::uint32_t shade = 0) {
    std::vector<LineStroke> out;
    float angle = 1.2f;
    for (int i = 0; i < n; ++i) {
        LineStroke s = Look(r, shade);
        // Each stroke starts where the previous one ended, so the strokes form one joined line.
        s.a = {x, y};
        // The turn comes from a sine of the index, at most 0.45 radians a stroke, so the path
        // bends both ways yet is the same on each run.
        angle += 0.45f * std::sin(1.7f * static_cast<float>(i) + 0.3f);
        x += len * std::cos(angle);
        y += len * std::sin(angle);
        s.b = {x, y};
        s.own = i < own;
        out.push_back(s);
    }
    return out;
}

// Every texel outside a row's span is empty, and the span's ends hold something.
void ExpectTightSpans(const Image& img) {
    // Stops the helper before it reads past the spans. An ASSERT returns from this function only,
    // so the calling test goes on.
    ASSERT_EQ(img.rowSpans.size(), 2u * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y) {
        const int first = img.rowSpans[2 * y], last = img.rowSpans[2 * y + 1];
        for (int x = 0; x < img.width; ++x) {
            const bool inside = x >= first && x < last;
            if (!inside) {
                EXPECT_EQ(img.At(x, y)[3], 0) << "texel " << x << "," << y << " outside its span";
            }
        }
        // Equal ends mark an empty row, which has no end texels to check.
        if (first < last) {
            EXPECT_NE(img.At(first, y)[3], 0) << "row " << y;
            EXPECT_NE(img.At(last - 1, y)[3], 0) << "row " << y;
        }
    }
}

// A piece laid again from changed strokes holds exactly what one laid from them at once holds:
// the same place, size, texels and spans; its version moves on when, and only when, its texels
// changed.
TEST(LinePieces, ALaidPieceLaidAgainIsWhatLayingItAfreshGives) {
    // Strokes 0 to 9 are the piece's own and 10 to 13 a neighbour's. The cases below pick their
    // indices by this split.
    const std::vector<LineStroke> body = Wander(14, 10, 40.3f, 20.7f, 2.6f, 2.5f);
    struct Case {
        std::string name;
        float outline;
        std::vector<LineStroke> before;
        std::function<void(std::vector<LineStroke>&)> change;
    };
    std::vector<Case> cases = {
        {"the tip grows by a stroke", 1.f, Wander(12, 12, 40.3f, 20.7f, 2.6f, 2.5f),
         [](std::vector<LineStroke>& s) {
             LineStroke next = s.back();
             next.a = s.back().b;
             next.b = next.a + Vec2{1.1f, 2.3f};
             s.push_back(next);
         }},
        {"the tip's stroke is longer", 1.f, body,
         [](std::vector<LineStroke>& s) {
             // Stroke 9 is the last of the piece's own. The neighbour's stroke 10 still starts at
             // the old end.
             s[9].b = s[9].b + Vec2{0.4f, 0.9f};
         }},
        {"a band edge moves along the body", 1.f, body,
         [](std::vector<LineStroke>& s) {
             // Only colours change here, so the piece has to be redrawn although no stroke has
             // moved.
             for (int i = 5; i < 10; ++i) {
                 const LineStroke look = Look(s[i].r, 7);
                 std::copy(look.tone, look.tone + 3, s[i].tone);
                 s[i].rim = look.rim;
             }
         }},
        {"the body narrows a step", 1.f, body,
         [](std::vector<LineStroke>& s) {
             // The narrowing runs on through the neighbour's strokes, from 2.5 to 2.
             for (int i = 3; i < 14; ++i) s[i].r = 2.f;
         }},
        {"a neighbour's stroke moves", 1.f, body,
         [](std::vector<LineStroke>& s) {
             // The first stroke that is not the piece's own moves, while all its own strokes stay
             // as they were.
             s[10].b = s[10].b + Vec2{-1.5f, 0.5f};
         }},
        {"the piece loses its last strokes", 1.f, body,
         [](std::vector<LineStroke>& s) {
             // Own strokes 0 to 6 remain and the neighbour's four follow at once in the list, with
             // a gap between them on the image.
             s.erase(s.begin() + 7, s.begin() + 10);
             s[6].own = true;
         }},
        {"the tip grows up and left, past the piece's corner", 1.f, body,
         [](std::vector<LineStroke>& s) {
             LineStroke back = s[9];
             back.a = s[0].a;
             // The new stroke reaches 6 left and 5 up from the old start, so the kept texels may
             // need to move within a larger image as x0 and y0 change.
             back.b = s[0].a + Vec2{-6.f, -5.f};
             s.insert(s.begin(), back);
         }},
        {"a plain line's square end moves on", 0.f, Wander(9, 9, 10.5f, 30.2f, 3.1f, 1.5f),
         [](std::vector<LineStroke>& s) {
             // The old end loses its square before the copy is made, so only the new last stroke
             // ends square.
             s.back().squareB = false;
             LineStroke next = s.back();
             next.a = s.back().b;
             next.b = next.a + Vec2{2.f, 0.5f};
             next.squareB = true;
             s.push_back(next);
         }},
        {"a one-pixel line grows", 0.f, Wander(9, 9, 10.5f, 30.2f, 3.1f, 0.5f),
         [](std::vector<LineStroke>& s) {
             // Here the copy keeps the square flag and the old end keeps its own, unlike in the
             // case above.
             LineStroke next = s.back();
             next.a = s.back().b;
             next.b = next.a + Vec2{3.f, 1.5f};
             s.push_back(next);
         }},
        {"nothing changes", 1.f, body, [](std::vector<LineStroke>&) {}},
    };
    for (Case& c : cases) {
        // Names the case in any failure below, including those inside ExpectTightSpans.
        SCOPED_TRACE(c.name);
        // Lines without an outline get square ends. This comes before the strokes are copied, so
        // both layings start from the same ends.
        if (c.outline == 0.f && c.before.front().squareA == false) {
            c.before.front().squareA = true;
            c.before.back().squareB = true;
        }
        std::vector<LineStroke> after = c.before;
        c.change(after);
        LineLaying how;
        how.outline = c.outline;

        LinePiece kept;
        ASSERT_TRUE(LayLinePiece(kept, c.before, how));
        // A copy of the image, not of the pointer, because the next laying may write into the same
        // image.
        const Image was = *kept.image;
        const bool changed = LayLinePiece(kept, after, how);

        LinePiece fresh;
        LayLinePiece(fresh, after, how);
        const Image& a = *kept.image;
        const Image& b = *fresh.image;
        EXPECT_EQ(kept.x0, fresh.x0);
        EXPECT_EQ(kept.y0, fresh.y0);
        // The sizes must match before the loop below, which indexes both images by the first one's
        // length.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_EQ(kept.w, a.width);
        EXPECT_EQ(kept.h, a.height);
        int differing = 0;
        // Counting the differences gives one failure for a case instead of one for each byte.
        for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(a.rowSpans, b.rowSpans);
        ExpectTightSpans(a);
        // Only size and texels count as a change; the piece's position is left out.
        const bool same = was.width == a.width && was.height == a.height && was.pixels == a.pixels;
        EXPECT_EQ(changed, !same);
        // The version goes up by exactly one when the texels changed and otherwise stays the same.
        EXPECT_EQ(a.version, was.version + (changed ? 1u : 0u));
    }
}

}  // namespace
}  // namespace pk
