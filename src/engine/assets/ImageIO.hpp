#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Image.hpp"

namespace pk {

// PNG in and out. Pixels are always RGBA8 (grey or RGB files are expanded). On failure the
// image is left empty and the call returns false; LastImageError() says why.
bool LoadPng(const std::string& path, Image& out);
bool LoadPngFromMemory(const std::uint8_t* data, std::size_t size, Image& out);
bool SavePng(const std::string& path, const Image& image);
std::vector<std::uint8_t> EncodePng(const Image& image);
const std::string& LastImageError();

// A copy of `image` with every pixel blown up to a factor x factor block (for reviewing pixel art).
Image ScaleNearest(const Image& image, int factor);

}  // namespace pk
