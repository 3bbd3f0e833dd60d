#pragma once
// A texture as data: a name, a size and, when the game has them, its pixels. The renderer
// uploads whatever it is handed; game code only swaps textures on materials.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, 8 bits a channel, rows bottom-up; empty: size only
    // Colours are sRGB-encoded (decoded to linear light when sampled); false for data such as
    // a cloud-cover or height map, sampled as stored.
    bool srgb = true;

    bool hasPixels() const { return !pixels.empty(); }
    // Pixels, when present, must cover the size exactly.
    bool valid() const {
        return width >= 0 && height >= 0 &&
               (pixels.empty() || pixels.size() == size_t(width) * size_t(height) * 4);
    }

    static std::shared_ptr<Texture> Make(std::string name, int width, int height) {
        auto t = std::make_shared<Texture>();
        t->name = std::move(name);
        t->width = width > 0 ? width : 0;
        t->height = height > 0 ? height : 0;
        return t;
    }
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace engine
