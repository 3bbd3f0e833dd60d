// Sprite names and the shapes they are drawn as.
#include "platform/render/UiSprites.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::ResolveSprite;
using S = engine::ui::SpriteShape;

// Looks names up in a table and compares the shape each resolves to. Several names may share one
// shape, and letter case makes no difference. A whole family of names can also map to one shape,
// as "level-12" and "track" both give Track. A name outside the set, the empty one included, gives
// Unknown instead of failing.
TEST(SpriteNames, EachNameResolvesToItsShapeWhateverItsCase) {
    const std::pair<const char*, S> cases[] = {
        {"lamp", S::Lamp},
        {"Light", S::Lamp},
        {"medal", S::Medal},
        {"wrong-way", S::WrongWay},
        {"NITRO", S::Turbo},
        {"arrow", S::ArrowRight},
        {"arrow-left", S::ArrowLeft},
        {"arrow-up", S::ArrowUp},
        {"arrow-down", S::ArrowDown},
        {"steering-wheel", S::SteeringWheel},
        {"checkmark", S::Checkmark},
        {"handle", S::Knob},
        {"coin", S::Coin},
        {"star", S::Star},
        {"lock", S::Lock},
        {"pause", S::Pause},
        {"play", S::Play},
        {"circle", S::Disc},
        {"ring", S::Ring},
        {"UISprite", S::Panel},
        {"background", S::Panel},
        {"splash-logo", S::Gauge},
        {"pointing-hand", S::PointingHand},
        {"bike-viper", S::Bike},
        {"level-12", S::Track},
        {"track", S::Track},
        {"avatar-3", S::Avatar},
        {"rider-kai", S::Rider},
        {"Rider", S::Rider},
        {"never-heard-of-it", S::Unknown},
        {"lamps", S::Unknown},
        {"", S::Unknown},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed name tells which row
    // broke.
    for (const auto& [name, shape] : cases) EXPECT_EQ(ResolveSprite(name), shape) << name;
    EXPECT_TRUE(engine::ui::IsKnownSprite("Gauge"));
    EXPECT_FALSE(engine::ui::IsKnownSprite("gauges"));
}

}  // namespace
