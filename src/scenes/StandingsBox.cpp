#include "scenes/StandingsBox.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUI.h"

namespace scenes {

int StandingsBox::rowsInUse() const {
    int rows = 0;
    for (size_t k = 0; k < names.size(); ++k)
        if (const engine::ui::Text* t = names[k].get(); t && !t->text.empty()) rows = int(k) + 1;
    return rows;
}

unsigned char StandingsBox::FrameCalls() const {
    return Kestrix::RaceUI::liveTexts() ? kEveryFrameCall : 0;
}

void StandingsBox::LateUpdate() {
    const int rows = rowsInUse();
    if (auto* image = image_.Get(gameObject())) image->setEnabled(rows > 0);
    if (auto* rect = rect_.Get(gameObject()))
        rect->sizeDelta.y = rows > 0 ? rowHeight * float(rows) + padding : 0.0f;
}

}  // namespace scenes
