/*
 * Update shows the marker at Index again every frame, so the trigger handler only has to hide the
 * current marker and move Index on; the next marker appears with the following update. Count goes
 * on growing while Index loops.
 */
#include "career/CheckPoints.h"

#include <string>

#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

void CheckPoints::Update() { ActiveCheckPoint(Index); }

void CheckPoints::ActiveCheckPoint(int Current) {
    if (Current < 0 || size_t(Current) >= CheckPointsArray.size()) return;
    if (engine::SceneObject* marker = CheckPointsArray[size_t(Current)].get())
        marker->SetActive(true);
}

void CheckPoints::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("Collider trigered");
    if (!other.gameObject().CompareTag("CheckPoint")) return;
    engine::Log::Info("Player pass checkPoint");
    if (Index >= 0 && size_t(Index) < CheckPointsArray.size())
        if (engine::SceneObject* marker = CheckPointsArray[size_t(Index)].get())
            marker->SetActive(false);
    Index = Index + 1;
    // With three markers Index runs 0, 1, 2, 0; with an empty list it returns to 0 at once.
    if (Index > int32_t(CheckPointsArray.size()) - 1) Index = 0;
    Count = Count + 1;
    engine::Log::Info("Count:" + std::to_string(Count));
}
