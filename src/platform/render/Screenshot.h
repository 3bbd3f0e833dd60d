#pragma once
// Reading the frame back and writing it as a PNG (stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top-down, 4 bytes a pixel

    bool empty() const { return rgba.empty(); }
    // Pixel (x, y) counted from the top-left corner.
    const uint8_t* at(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// The current read framebuffer (the back buffer before the swap), width x height from (0, 0).
PixelImage ReadFramebuffer(int width, int height);
// Writes an image as PNG. On failure returns false and says why in `error`; an existing file
// is replaced only by a complete image.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);
// Reads a PNG (or any format stb_image knows) into top-down RGBA; empty on failure.
PixelImage ReadImageFile(const std::string& path);

}  // namespace engine
