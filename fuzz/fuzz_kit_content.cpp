// The race kit's content table (vehicles, tracks, colours, rims) as it arrives.
#include "FuzzSupport.h"
#include "scenes/KitContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    std::string error;
    const scenes::KitContent content = scenes::ParseKitContent(fuzz::Text(data, size), "kit.json", error);
    (void)content;
    return 0;
}
