/*
 * Runs the game in a real OpenGL window, steps it by fixed frames and reads its pictures back as
 * pixels. The window is opened once and kept, while each test gets its own engine, data folder and
 * renderers. A click travels from an object's path to its screen rectangle, then as SDL events
 * through the input backend into the next tick. Rectangles and pictures match only when both were
 * asked for at the same width and height.
 */
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "RaceWindowFixture.h"
#include "career/RaceStartupScript.h"
#include "kit/TouchControls.h"
#include "platform/device/Screen.h"
#include "platform/ui/UiInputRouter.h"

namespace racewin {

Variety Measure(const engine::PixelImage& img) {
    std::map<int, int> counts;
    // Each channel keeps its top four bits, so near shades fall together and at most 4096 colours
    // can be counted. (200,100,50) becomes 12, 6, 3 and the key 3171; alpha is ignored.
    for (size_t k = 0; k + 3 < img.rgba.size(); k += 4)
        ++counts[(img.rgba[k] >> 4) << 8 | (img.rgba[k + 1] >> 4) << 4 | (img.rgba[k + 2] >> 4)];
    Variety v;
    v.colours = int(counts.size());
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    const size_t pixels = img.rgba.size() / 4;
    // An image without pixels reports 1.0, the same as one flat colour, so a check for variety
    // fails on it.
    v.commonest = pixels ? double(most) / double(pixels) : 1.0;
    return v;
}

// Pixels already bright in the picture without the item do not count, so a white road line under a
// caption adds nothing. The rectangle is clipped to the first image, and both images must be the
// same size.
int NewBrightPixels(const engine::PixelImage& with, const engine::PixelImage& without,
                    PixelRect r) {
    auto bright = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    int n = 0;
    for (int y = std::max(0, r.y0); y < std::min(with.height, r.y1); ++y)
        for (int x = std::max(0, r.x0); x < std::min(with.width, r.x1); ++x)
            if (bright(with.at(x, y)) && !bright(without.at(x, y))) ++n;
    return n;
}

void RaceWindowTest::SetUpTestSuite() {
    // A later suite reuses the open window, and a failed attempt is not repeated. release() keeps
    // the window from being destroyed with the local pointer.
    if (window_ || !skipReason_.empty()) return;
    auto window = std::make_unique<engine::GlWindow>();
    if (window->Open(1280, 720, "race window test", true)) window_ = window.release();
    else skipReason_ = "no display with OpenGL 3.3 (run under xvfb-run)";
}

void RaceWindowTest::SetUp() {
    if (!window_) GTEST_SKIP() << skipReason_;
    dir_ = std::filesystem::temp_directory_path() /
           ("redline-window-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Set before the game is built, so its files go into this test's own folder.
    engine::Paths::SetDataDir(dir_.string());
    engine::NullAudioBackend::Install();
    engine::Random::InitState(11);
    game_ = std::make_unique<testsupport::FreshGame>();
    engine_ = &game_->engine;
    engine::InstallPhysics(*engine_);
    engine::Input::Attach(*engine_);
    scenes::RegisterAllScenes(*engine_);
    engine::ui::UiInputRouter::Install();  // the window's pointers reach the UI, as in the app
    Kestrix::TouchControls::Listen();
    auto input = std::make_unique<engine::SdlInputBackend>();
    // The pointer is taken before the move: Input owns the backend from then on, and input_ is
    // used only to feed it events.
    input_ = input.get();
    engine::Input::SetBackend(std::move(input));
    ASSERT_TRUE(scene_.Init());
    ASSERT_TRUE(ui_.Init());
}

void RaceWindowTest::TearDown() {
    // TearDown runs after a skipped SetUp too, when nothing was built.
    if (!window_) return;
    // The renderers go first, while the game they draw still exists.
    ui_.Shutdown();
    scene_.Shutdown();
    engine::Input::SetBackend(nullptr);
    engine_ = nullptr;
    game_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void RaceWindowTest::LoadLevel(int level) {
    engine::Prefs::SetInt(Keys::CurrentLevel, level);
    ASSERT_TRUE(engine_->LoadNow(SceneForLevel(level)));
    scenes::DressSceneIfBare(*engine_->activeScene());
    Tick(1);
}

void RaceWindowTest::Tick(int frames) {
    for (int k = 0; k < frames; ++k) {
        engine_->Tick(1.0f / 60.0f);
        // The scene is looked up after each tick, since the tick may have loaded another one.
        if (engine::Scene* s = engine_->activeScene()) scenes::DressSceneIfBare(*s);
    }
}

bool RaceWindowTest::PastTheCountdown() {
    auto started = [this] {
        engine::SceneObject* after = engine_->Find("RaceCanvas/RacePanel/AfterRaceStart");
        return after && after->activeInHierarchy();
    };
    if (!TickUntil(started, 60 * 20)) return false;
    // Half a second more, so that the race is under way when the caller goes on.
    Tick(30);
    return true;
}

engine::PixelImage RaceWindowTest::Render(int w, int h, bool withUi) {
    // Drawing does not advance game time, so two calls in a row show the same moment, with or
    // without the interface.
    rendertest::Offscreen target(w, h);
    target.Bind();
    engine::Screen::SetSize(w, h);
    engine::ui::Canvas::SetScreenSize(engine::Vec2(float(w), float(h)));
    scene_.Draw(*engine_, w, h);
    if (withUi) ui_.Draw(w, h);
    return target.Read();
}

engine::PixelImage RaceWindowTest::ThroughPng(const engine::PixelImage& img,
                                              const std::string& name) {
    std::string error;
    const std::string path = (dir_ / (name + ".png")).string();
    EXPECT_TRUE(engine::WritePng(path, img, error)) << error;
    if (const char* keep = std::getenv("REDLINE_RENDER_PNG_DIR"))
        engine::WritePng(std::string(keep) + "/" + name + ".png", img, error);
    // The picture is read back from the file, so the checks see what the PNG really holds.
    return engine::ReadImageFile(path);
}

PixelRect RaceWindowTest::ScreenRectOf(const std::string& path, int w, int h) {
    engine::Screen::SetSize(w, h);
    engine::ui::Canvas::SetScreenSize(engine::Vec2(float(w), float(h)));
    engine::SceneObject* obj = engine_->Find(path);
    EXPECT_TRUE(obj) << path;
    if (!obj) return {};
    auto* rt = obj->GetComponent<engine::ui::RectTransform>();
    engine::ui::Canvas* canvas = engine::ui::Canvas::Of(*obj);
    EXPECT_TRUE(rt && canvas) << path;
    if (!rt || !canvas) return {};
    const engine::ui::Rect r = rt->canvasRect();
    const engine::Vec2 lo = canvas->CanvasToScreen(r.min()), hi = canvas->CanvasToScreen(r.max());
    // Canvas y runs upwards and image y downwards, so the edges swap: at height 720, canvas y 100
    // to 160 becomes rows 560 to 620.
    return {int(lo.x), h - int(hi.y), int(std::lround(hi.x)), h - int(lo.y)};
}

void RaceWindowTest::ClickAt(const std::string& path, int w, int h) {
    const PixelRect r = ScreenRectOf(path, w, h);
    input_->SetDrawableSize(w, h);
    SDL_Event e{};
    const int x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;  // window coordinates: top-left origin
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = SDL_GetWindowID(window_->sdl());
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(window_->sdl());
    SDL_PushEvent(&e);
    SDL_Event polled;
    while (SDL_PollEvent(&polled)) input_->HandleEvent(polled);
    // A frame passes between press and release, so the game sees them in separate ticks.
    Tick(1);
    // The event still holds the button, position and window of the press, so the release lands on
    // the same spot.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    while (SDL_PollEvent(&polled)) input_->HandleEvent(polled);
    Tick(1);
}

}  // namespace racewin
