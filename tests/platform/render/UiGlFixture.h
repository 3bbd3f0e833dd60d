#pragma once
// A hidden SDL window with a GL 3.3 core context and an offscreen framebuffer, for tests that
// draw the UI and read the pixels back. Skips (not fails) when no display can be opened, so a
// plain ctest run without Xvfb says why instead of crashing.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/UiRenderer.h"
#include "platform/ui/UiTypes.h"

namespace uigl {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows bottom-up, as GL reads them

    const uint8_t* At(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
    // Pixels in [x0,x1) x [y0,y1) (bottom-left origin) that differ from `bg` by more than tol
    // in any channel.
    int CountDiffering(int x0, int y0, int x1, int y1, const uint8_t bg[3], int tol = 24) const;
    int CountNear(int x0, int y0, int x1, int y1, const uint8_t col[3], int tol = 40) const;
    // Sum of absolute channel differences with another image over a rectangle.
    long Difference(const Pixels& other, int x0, int y0, int x1, int y1) const;
    bool WritePng(const std::string& path) const;
};

class UiGlFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Clears to `background`, draws the UI at w x h and reads it back.
    Pixels Render(int w, int h, engine::ui::Color background = {0.1f, 0.3f, 0.2f, 1.0f});
    // Writes the image when REDLINE_UI_PNG_DIR is set (for looking at the HUD by eye).
    static void Keep(const Pixels& p, const std::string& name);

    static SDL_Window* window_;
    static SDL_GLContext context_;
    static std::string skipReason_;
    engine::UiRenderer renderer;
};

}  // namespace uigl
