#pragma once
// Shared set-up of the fuzz targets: quiet logging, and a private folder standing in for the
// data folder where the player's own files arrive.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace fuzz {

inline const std::string& DataFolder() {
    static const std::string folder = [] {
        engine::Log::SetEchoToStderr(false);
        char pattern[] = "/tmp/redline-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        std::string path = made ? made : "/tmp";
        engine::Paths::SetDataDir(path);
        return path;
    }();
    return folder;
}

// Writes the input to a file in the data folder; returns its path.
inline std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
    std::string path = DataFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
