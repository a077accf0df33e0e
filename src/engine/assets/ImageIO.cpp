/*
 * Loads and writes PNG pictures through the stb libraries, converting to and from the RGBA8 Image.
 * Both loaders hand stb's buffer to Adopt, which copies it into the Image and frees it. A failed
 * load or save returns false and leaves its text in one shared string, which LastImageError
 * returns; a success does not clear it, so it has meaning only right after a failure.
 */
#include "engine/assets/ImageIO.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace pk {

namespace {

std::string& ErrorText() {
    static std::string text;
    return text;
}

// Takes over `data` and frees it once copied. Null means stb failed, and `out` then becomes an
// empty image instead of keeping its old pixels.
bool Adopt(unsigned char* data, int w, int h, Image& out, const std::string& what) {
    if (!data) {
        const char* reason = stbi_failure_reason();
        ErrorText() = what + ": " + (reason ? reason : "unreadable image");
        out = Image{};
        return false;
    }
    out = Image(w, h);
    std::memcpy(out.pixels.data(), data, out.pixels.size());
    out.version++;
    stbi_image_free(data);
    return true;
}

// stb may call this several times for one picture, so it appends.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool LoadPng(const std::string& path, Image& out) {
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb deliver RGBA whatever the file holds, which Adopt's copy size relies on;
    // `channels` gets the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return Adopt(data, w, h, out, path);
}

bool LoadPngFromMemory(const std::uint8_t* data, std::size_t size, Image& out) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    return Adopt(pixels, w, h, out, "image in memory");
}

bool SavePng(const std::string& path, const Image& image) {
    // stb reads height rows of width * 4 bytes, so a pixel vector of another size is refused
    // first.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        ErrorText() = path + ": image has no pixels";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        ErrorText() = path + ": could not write the file";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> bytes;
    if (image.width > 0 && image.height > 0)
        stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4,
                               image.pixels.data(), image.width * 4);
    return bytes;
}

const std::string& LastImageError() {
    return ErrorText();
}

// At factor 3, columns 0 to 2 copy source column 0. The result starts without row spans or cache.
Image ScaleNearest(const Image& image, int factor) {
    if (factor < 1) factor = 1;
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(out.At(x, y), image.At(x / factor, y / factor), 4);
    return out;
}

}  // namespace pk
