/*
 * Loads the window library on demand and keeps its entry table for later calls. ModulePath looks
 * beside the running binary, whatever the working directory is; LoadWindowModule then opens the
 * library, asks its exported function for the table and checks it. Only success is remembered, so
 * a call after a failure tries again.
 */
#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace app {

namespace {

constexpr const char* kModuleName = "libredline_window.so";

std::filesystem::path ModulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return kModuleName;  // the loader's own search
    return self.parent_path() / kModuleName;
}

}  // namespace

const WindowEntry* LoadWindowModule(std::string& error) {
    static const WindowEntry* loaded = nullptr;
    if (loaded) return loaded;
    const std::filesystem::path path = ModulePath();
    // RTLD_NOW resolves the library's undefined functions here, so a missing one is reported as a
    // load error rather than failing at its first use.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = why ? why : path.string() + ": could not be loaded";
        return nullptr;
    }
    // Never closed: SDL and the GL driver keep threads and exit handlers inside it.
    using EntryFn = const WindowEntry* (*)();
    auto entry = reinterpret_cast<EntryFn>(::dlsym(module, "RedlineWindowEntry"));
    const WindowEntry* e = entry ? entry() : nullptr;
    if (!e || !e->openWindow || !e->runWindowed) {
        error = path.string() + ": not the game's window module (no entry point)";
        return nullptr;
    }
    loaded = e;
    return loaded;
}

}  // namespace app
