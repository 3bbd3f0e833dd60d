#pragma once
// Runs the waiting sequences of all components (engine internal).
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Sequence.h"

namespace engine {

class SequenceScheduler {
public:
    ~SequenceScheduler();
    // done (optional) turns true when the sequence ends, however it ends.
    SequenceId Start(Component& owner, Sequence sequence, std::shared_ptr<bool> done = nullptr);
    void Stop(SequenceId id);
    void StopAll(const Component& owner);
    // Resumes every sequence whose wait is over (call once per frame, not while paused).
    void Resume(double now, int64_t frame);
    size_t RunningCount() const;
    // Owner of the sequence currently being resumed (for child sequences).
    Component* CurrentOwner() const { return current_; }

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        Sequence::Handle handle;
        std::shared_ptr<bool> done;
        bool cancelled = false;
        bool running = false;
    };
    bool Ready(const Entry& e, double now, int64_t frame) const;
    void Step(Entry& e);
    void Finish(Entry& e);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    Component* current_ = nullptr;
    int depth_ = 0;
};

class TimedCalls {
public:
    void Schedule(Component* owner, std::string key, std::function<void()> fn, double dueAt,
                  float interval);
    void Cancel(const Component* owner, const std::string* key);
    bool Has(const Component* owner, const std::string& key) const;
    void Run(double now);
    size_t Count() const;

private:
    struct Call {
        Ref<Component> owner;
        bool owned = false;
        std::string key;
        std::function<void()> fn;
        double dueAt = 0;
        float interval = -1;
        bool cancelled = false;
    };
    std::vector<std::unique_ptr<Call>> calls_;
};

}  // namespace engine
