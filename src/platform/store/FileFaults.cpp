/*
 * Holds one process-wide, mutex-guarded hook that can make the store's file calls fail with a
 * chosen errno.
 */
#include "platform/store/FileFaults.h"

#include <mutex>

namespace engine {
namespace {

struct HookState {
    std::mutex mutex;
    StoreFileHook hook;
};

HookState& State() {
    static HookState state;
    return state;
}

}  // namespace

StoreFileHook SetStoreFileHook(StoreFileHook hook) {
    std::lock_guard lock(State().mutex);
    std::swap(State().hook, hook);
    return hook;
}

int StoreFileFault(StoreFileCall call, const std::string& path) {
    StoreFileHook hook;
    {
        std::lock_guard lock(State().mutex);
        if (!State().hook) return 0;
        hook = State().hook;
    }
    // Called on a copy with the lock released, so the hook may itself install another without
    // deadlock.
    return hook(call, path);
}

}  // namespace engine
