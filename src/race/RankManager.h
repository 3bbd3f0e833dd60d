#pragma once
// Sorts the racers into positions twice a second.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class ProgressTracker;
class RaceManager;

struct Ranker {
    engine::Ref<engine::SceneObject> racer;
    float raceCompletion = 0.0f;
    float speedRecord = 0.0f;
};

class RankManager : public engine::Component {
public:
    static inline engine::Ref<RankManager> instance;
    static constexpr int kRankSlots = 100;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(kRankSlots);
    std::vector<engine::Ref<ProgressTracker>> racerStats;
    int32_t totalRacers = 0;
    int32_t currentRacers = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void RefreshRacerCount();
    void SetCarRank();

private:
    // A slot's racer and keys while the frame's ranking is worked out.
    struct Entry {
        engine::SceneObject* racer = nullptr;
        float raceCompletion = 0.0f;
        float speedRecord = 0.0f;
    };
    std::vector<Entry> entries_;
    std::vector<float> keys_;
    std::vector<size_t> order_;  // positions into entries_, best first; kept between frames
    void SortOrder(bool unordered);
    std::vector<engine::Ref<engine::SceneObject>> tail_;
    // The racer's drift score: the seam to the drift scorer (0 for a racer without one).
    static float TotalDriftPoints(const engine::SceneObject& racer);
    static int32_t DriftRank(float points, const RaceManager& race);
};

}  // namespace Kestrix
