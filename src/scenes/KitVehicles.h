#pragma once
// The race kit's vehicles as object templates by resource name: the cars "Brasca" and "Ostrel"
// on the kit's car controller, the bikes "Kivra" and "Tamber" on its motorbike controller.
// The resource by a vehicle's name is the player's version (tagged "Player", player input);
// the opponents' versions drive themselves.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "scenes/KitContent.h"
#include "scenes/KitVehicleMeshes.h"

namespace scenes {

struct KitVehicleInfo {
    const char* name;
    KitVehicleKind kind;
    float topSpeed;  // km/h
};

const std::vector<KitVehicleInfo>& KitVehicles();
const KitVehicleInfo* FindKitVehicle(const std::string& name);
const char* KitVehicleKindName(KitVehicleKind kind);  // "car" or "bike"
// The body proportions of a kit car (the race's and the showroom's models share them).
CarShape KitCarShape(std::string_view name);

engine::ObjectTemplate KitVehicleTemplate(const KitVehicleInfo& vehicle, bool player);
// Every kit vehicle, driven by the computer.
std::vector<engine::ObjectTemplate> KitOpponentTemplates();

// Registers the player's version of each kit vehicle under its name.
void RegisterKitVehicles();

}  // namespace scenes
