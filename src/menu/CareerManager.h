#pragma once
// The career's level map: thirty levels on a circular list, each labelled "Completed",
// "In Progress" or "Locked" from the highest level reached; the centred level starts when it has
// been reached, by storing it as "CurrentLevel" and loading its race scene.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Sequence.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class CircularScrollList;
class Text;
}  // namespace ui
}  // namespace engine

class CareerManager : public engine::Component {
public:
    engine::Ref<engine::ui::CircularScrollList> _Scroller;
    std::vector<engine::Ref<engine::SceneObject>> DisabledImages;
    std::vector<engine::Ref<engine::ui::Text>> ProgressText;
    engine::Ref<engine::ui::Button> SelectButton;
    int32_t CurrentLevel = 0;
    int32_t InProgressLevel = 0;
    engine::Ref<engine::SceneObject> LoadingScreen;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void SelectLevel();
    void OnMovementEnd();
    void SetPrgress();

private:
    engine::Sequence ScrollToProgress();
    void ShowOverlay(int32_t level, bool on);
    void UpdateSelectButton();

    engine::SequenceId scroll_;
};
