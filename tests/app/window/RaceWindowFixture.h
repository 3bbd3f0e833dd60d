#pragma once
// A career race scene run in-process with the game's real window pieces: a hidden window and
// context, the 3D renderer, the UI renderer and the SDL input backend, drawing into an
// offscreen target of the asked size. Game time advances by fixed frames, so every run shows
// the same moment. Skips when no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Keys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/physics/Physics.h"
#include "platform/render/GlWindow.h"
#include "platform/render/SceneGlFixture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceManager.h"
#include "scenes/RaceLooks.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

namespace racewin {

// A pixel rectangle, top-left origin (image rows).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// How much of an image is not one flat colour: distinct colours (to 4 bits a channel) and
// the share of the most common one.
struct Variety {
    int colours = 0;
    double commonest = 1.0;
};
Variety Measure(const engine::PixelImage& img);
// Pixels in a rectangle that are near white in `with` and not in `without`.
int NewBrightPixels(const engine::PixelImage& with, const engine::PixelImage& without, PixelRect r);

class RaceWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads the race scene of a career level, dressed for drawing.
    void LoadLevel(int level);
    void Tick(int frames);
    // Ticks past the lights and "GO!" (the controls shown at the start are up) and a moment
    // more; false when that never happens.
    bool PastTheCountdown();
    // Ticks until pred holds (at most maxFrames); true when it did.
    template <class Pred>
    bool TickUntil(Pred pred, int maxFrames) {
        for (int k = 0; k < maxFrames; ++k) {
            if (pred()) return true;
            Tick(1);
        }
        return pred();
    }
    // Draws the frame at w x h: the 3D view, then the UI unless `withUi` is false.
    engine::PixelImage Render(int w, int h, bool withUi = true);
    // Writes the image as PNG into the test's folder (and REDLINE_RENDER_PNG_DIR when set)
    // and reads it back from the file, so checks see what the file holds.
    engine::PixelImage ThroughPng(const engine::PixelImage& img, const std::string& name);
    // Where an element is drawn at w x h, in image pixels.
    PixelRect ScreenRectOf(const std::string& path, int w, int h);
    // Sends a left click at the centre of an element through SDL's queue and the input backend,
    // as the window loop does, at w x h.
    void ClickAt(const std::string& path, int w, int h);
    Kestrix::RaceManager* race() const { return Kestrix::RaceManager::instance.get(); }

    // Open for the rest of the process, never closed: closing the last GL window unloads the
    // driver, and the leak checker can then no longer tell the driver's leftovers from ours.
    static inline engine::GlWindow* window_ = nullptr;
    static inline std::string skipReason_;
    std::unique_ptr<testsupport::FreshGame> game_;  // made in SetUp, once a window is open
    engine::Engine* engine_ = nullptr;
    engine::SceneRenderer scene_;
    engine::UiRenderer ui_;
    engine::SdlInputBackend* input_ = nullptr;
    std::filesystem::path dir_;
};

}  // namespace racewin
