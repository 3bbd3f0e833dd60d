#pragma once
// A seam for the store's failure paths: tests install a hook that makes one of the store's own
// file calls fail with an errno, the way a real file system would (a file that cannot be read,
// one that cannot be written, a folder nothing can be renamed in). Taking permissions away does
// not work for a process running as root, which may read and write anything; the hook does.
// In a real run no hook is installed and every call goes straight to the system.
#include <functional>
#include <string>

namespace engine {

enum class StoreFileCall {
    OpenForReading,  // the first look at an existing preference file
    OpenForWriting,  // opening the database read-write (refused: it is opened read-only)
    Rename,          // moving a damaged file or one of its side files aside (or back)
};

// The errno the call on `path` fails with, 0 to let it through.
using StoreFileHook = std::function<int(StoreFileCall call, const std::string& path)>;

// Installs the hook (empty: none) and returns the one it replaces.
StoreFileHook SetStoreFileHook(StoreFileHook hook);
// What the installed hook says about a call: 0 when there is no hook or it lets the call through.
int StoreFileFault(StoreFileCall call, const std::string& path);

// Installs a hook for as long as it lives (tests).
class ScopedStoreFileHook {
public:
    explicit ScopedStoreFileHook(StoreFileHook hook)
        : previous_(SetStoreFileHook(std::move(hook))) {}
    ~ScopedStoreFileHook() { SetStoreFileHook(std::move(previous_)); }
    ScopedStoreFileHook(const ScopedStoreFileHook&) = delete;
    ScopedStoreFileHook& operator=(const ScopedStoreFileHook&) = delete;

private:
    StoreFileHook previous_;
};

}  // namespace engine
