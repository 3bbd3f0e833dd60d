/*
 * Carries pixels between the GL framebuffer, memory and image files, handing them over as tightly
 * packed 8-bit RGBA with the top row first. The result of ReadFramebuffer can go straight to
 * WritePng, and ReadImageFile loads a file back into the same layout for comparison or reuse.
 */
#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

PixelImage ReadFramebuffer(int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> bottomUp(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, row 0 comes
    // from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
    // The window has no use for alpha; a PNG viewer would show the blend leftovers as holes.
    for (size_t k = 3; k < image.rgba.size(); k += 4) image.rgba[k] = 255;
    return image;
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        error = "no image to write";
        return false;
    }
    // Written beside the target and renamed, so a failed write never leaves half a file.
    const std::string temp = path + ".part";
    if (!stbi_write_png(temp.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        // The message is built before the clean-up, because removing the file can change errno.
        error = "cannot write " + path + " (" + std::strerror(errno) + ")";
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The text is taken from ec first; the remove below reuses ec and overwrites the rename's
        // error.
        error = "cannot write " + path + " (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

PixelImage ReadImageFile(const std::string& path) {
    PixelImage image;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output, so the copy below counts four bytes a pixel whatever
    // `channels` reports.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace engine
