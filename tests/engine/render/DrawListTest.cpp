#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace pk {
namespace {

// A draw list lives from frame to frame and keeps the last frame's textures over Clear, so a
// command drawing the same texture in the same place takes it over. Whatever the frames draw,
// each frame's commands must hold exactly its own textures, and a texture no longer drawn must
// not be held for long.
TEST(DrawListFrames, EachFrameHoldsItsOwnTexturesAndLetsGoOfTheOldOnes) {
    std::vector<std::shared_ptr<const Image>> images;
    for (int i = 0; i < 5; ++i) images.push_back(std::make_shared<Image>(1, 1));
    const std::shared_ptr<const Image> none;
    // Each frame: the texture index of each quad, in order (-1: flat colour).
    struct Frame {
        const char* what;
        std::vector<int> quads;
    };
    const std::vector<Frame> frames{
        {"first", {0, 1, 2, 3}},
        {"the same again", {0, 1, 2, 3}},
        {"one left out in the middle", {0, 2, 3}},
        {"two swapped, one new at the end", {2, 0, 3, 4}},
        {"runs of one texture merge", {1, 1, 1, 4, 4, 0}},
        {"flat colour among textures", {-1, 1, -1, 4}},
        {"fewer", {3}},
        {"more than ever", {4, 3, 2, 1, 0, 1, 2, 3, 4}},
        {"nothing", {}},
        {"after nothing", {0, 1}},
    };
    DrawList list;
    std::vector<int> lastFrameOnly;  // textures drawn two frames ago and not since
    std::vector<int> before;
    for (const Frame& f : frames) {
        list.Clear();
        // Drawn two frames ago, not last frame: this Clear has let go of it.
        for (int i : lastFrameOnly)
            EXPECT_EQ(images[static_cast<std::size_t>(i)].use_count(), 1)
                << f.what << ": texture " << i << " still held";
        std::vector<Vertex> corners;
        std::vector<const std::shared_ptr<const Image>*> textures;
        for (int q : f.quads) {
            for (int k = 0; k < 4; ++k)
                corners.push_back({{static_cast<float>(k), 0.f}, Color::White(), {}});
            textures.push_back(q < 0 ? &none : &images[static_cast<std::size_t>(q)]);
        }
        list.AddQuads(textures.data(), corners.data(), f.quads.size());
        // The commands: one per run of the same texture, in order, with the right counts.
        std::vector<int> runs;
        std::vector<std::uint32_t> counts;
        for (int q : f.quads) {
            if (!runs.empty() && runs.back() == q) {
                counts.back() += 6;
                continue;
            }
            runs.push_back(q);
            counts.push_back(6);
        }
        ASSERT_EQ(list.commands.size(), runs.size()) << f.what;
        std::uint32_t first = 0;
        for (std::size_t c = 0; c < runs.size(); ++c) {
            const DrawCommand& cmd = list.commands[c];
            const Image* want =
                runs[c] < 0 ? nullptr : images[static_cast<std::size_t>(runs[c])].get();
            EXPECT_EQ(cmd.texture.get(), want) << f.what << ", command " << c;
            EXPECT_EQ(cmd.firstIndex, first) << f.what << ", command " << c;
            EXPECT_EQ(cmd.indexCount, counts[c]) << f.what << ", command " << c;
            first += counts[c];
        }
        EXPECT_EQ(list.indices.size(), 6 * f.quads.size());
        // What goes out of use now is let go at the Clear after next.
        lastFrameOnly.clear();
        for (int i : before)
            if (std::find(f.quads.begin(), f.quads.end(), i) == f.quads.end() &&
                std::find(lastFrameOnly.begin(), lastFrameOnly.end(), i) == lastFrameOnly.end())
                lastFrameOnly.push_back(i);
        before.clear();
        for (int q : f.quads)
            if (q >= 0) before.push_back(q);
    }
    // A list gone holds nothing.
    list = DrawList{};
    for (const auto& img : images) EXPECT_EQ(img.use_count(), 1);
}

}  // namespace
}  // namespace pk
