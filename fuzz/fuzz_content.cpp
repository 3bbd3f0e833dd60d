// The content tables: bikes, riders and the menu's links.
#include "FuzzSupport.h"
#include "scenes/CareerContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    const std::string text = fuzz::Text(data, size);
    std::string error;
    scenes::ParseBikes(text, "bikes.json", error);
    error.clear();
    scenes::ParseRiders(text, "riders.json", error);
    error.clear();
    scenes::ParseLinks(text, "links.json", error);
    return 0;
}
