#pragma once
// A live scene with a canvas at the reference resolution, and helpers that build elements.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

using engine::SceneObject;
using engine::Vec2;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() { engine::ui::Canvas::SetScreenSize({1280, 720}); }
    ~UiFixture() override { engine::ui::Canvas::SetScreenSize({1280, 720}); }

    SceneObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
        SceneObject& obj = scene.CreateObject(name);
        obj.AddComponent<engine::ui::RectTransform>();
        obj.AddComponent<engine::ui::Canvas>().sortOrder = sortOrder;
        return obj;
    }

    // An element pinned at an anchor of its parent with a size and an offset (pivot centred).
    SceneObject& MakeElement(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                             Vec2 position = {0, 0}) {
        SceneObject& obj = parent.CreateChild(name);
        obj.AddComponent<engine::ui::RectTransform>().Pin(anchor, size, position);
        return obj;
    }

    SceneObject& MakeFullScreen(SceneObject& parent, const std::string& name) {
        SceneObject& obj = parent.CreateChild(name);
        obj.AddComponent<engine::ui::RectTransform>().Stretch();
        return obj;
    }

    void RunFor(float seconds, float frame = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += frame) engine.Tick(frame);
    }

    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("UiTest");
};

}  // namespace uitest
