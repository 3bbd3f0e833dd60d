#include "app/WindowedRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/HelpOverlay.h"
#include "app/NotSavedNotice.h"
#include "app/WindowModule.h"
#include "kit/TouchControls.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/WindowEvents.h"
#include "platform/render/GlWindow.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInputRouter.h"
#include "race/RaceManager.h"
#include "scenes/RaceLooks.h"

namespace app {
namespace {

using Clock = uint64_t;

// A frame longer than this (a stall, a debugger stop, a dragged window) counts as this long, so
// the physics never has to catch up seconds at once.
constexpr float kMaxFrameTime = 0.1f;
constexpr float kCaptureFrameTime = 1.0f / 60.0f;
// Frames left out of the figures while shaders compile and caches fill.
constexpr size_t kWarmUpFrames = 10;

struct WindowSession {
    engine::GlWindow window;
    std::unique_ptr<engine::WindowInput> input;
    engine::SceneRenderer scene;
    engine::UiRenderer ui;
    bool audio = false;
    bool software = false;  // llvmpipe or softpipe: pixels filled on the CPU
};

std::unique_ptr<WindowSession> g_session;

double Seconds(Clock from, Clock to) {
    return double(to - from) / double(engine::PerformanceFrequency());
}

// Per-frame timings for --benchmark, in milliseconds. Every kProbeEvery-th frame is a probe:
// the renderer waits for the driver after each pass, which gives each pass's whole cost (the
// software renderer otherwise shades pixels on its own threads while the next pass is issued,
// so the time would show up wherever the caller next waits). Probes are left out of the frame
// times.
constexpr long kProbeEvery = 8;

struct FrameTimes {
    std::vector<double> total, tick, scene, ui, present;
    // Summed over the probe frames.
    double gather = 0, shadow = 0, opaque = 0, blended = 0, text = 0, probeUi = 0, probePresent = 0;
    int probes = 0;
    int drawCalls = 0, triangles = 0, shadowDrawCalls = 0, shadowTriangles = 0;  // most seen

    void Add(double t, double k, double s, double u, double p) {
        total.push_back(t);
        tick.push_back(k);
        scene.push_back(s);
        ui.push_back(u);
        present.push_back(p);
    }
    void AddProbe(const engine::RenderStats& r, double uiMs, double presentMs) {
        gather += r.gatherMs;
        shadow += r.shadowMs;
        opaque += r.opaqueMs;
        blended += r.transparentMs;
        text += r.textMs;
        probeUi += uiMs;
        probePresent += presentMs;
        ++probes;
    }
    void Count(const engine::RenderStats& r) {
        drawCalls = std::max(drawCalls, r.drawCalls);
        triangles = std::max(triangles, r.triangles);
        shadowDrawCalls = std::max(shadowDrawCalls, r.shadowDrawCalls);
        shadowTriangles = std::max(shadowTriangles, r.shadowTriangles);
    }
    static double Mean(const std::vector<double>& v, size_t from) {
        if (v.size() <= from) return 0.0;
        return std::accumulate(v.begin() + long(from), v.end(), 0.0) / double(v.size() - from);
    }
    static double Percentile(std::vector<double> v, size_t from, double p) {
        if (v.size() <= from) return 0.0;
        v.erase(v.begin(), v.begin() + long(from));
        std::sort(v.begin(), v.end());
        const size_t k = std::min(v.size() - 1, size_t(std::llround(p * double(v.size() - 1))));
        return v[k];
    }
    void Print(const WindowSession& s, int w, int h) const {
        const size_t from = total.size() > kWarmUpFrames * 2 ? kWarmUpFrames : 0;
        const double mean = Mean(total, from);
        const engine::RenderStats& r = s.scene.stats();
        const double n = double(std::max(1, probes));
        std::printf("benchmark: %zu frames at %dx%d on %s (vsync off, first %zu left out)\n",
                    total.size(), w, h, s.window.rendererName().c_str(), from);
        std::printf("frame time: mean %.2f ms, p50 %.2f ms, p99 %.2f ms, %.1f fps\n", mean,
                    Percentile(total, from, 0.5), Percentile(total, from, 0.99),
                    mean > 0.0 ? 1000.0 / mean : 0.0);
        std::printf("  game tick %.2f ms, 3D view %.2f ms, UI %.2f ms, present %.2f ms (means)\n",
                    Mean(tick, from), Mean(scene, from), Mean(ui, from), Mean(present, from));
        const engine::RenderSettings& q = s.scene.settings();
        std::printf("  quality %s: shadow map %d, %d filtered lookups, msaa %d, anisotropy %.0f\n",
                    engine::RenderQualityName(q.quality), q.shadowMapSize, q.shadowTaps,
                    r.msaaSamples, q.anisotropy);
        std::printf(
            "  per pass, waited for (%d probe frames): collect %.2f ms, shadow %.2f ms, opaque and "
            "sky %.2f ms, blended and particles %.2f ms, texts and copy %.2f ms, UI %.2f ms, "
            "present %.2f ms\n",
            probes, gather / n, shadow / n, opaque / n, blended / n, text / n, probeUi / n,
            probePresent / n);
        std::printf("  shadow pass: %d draw calls, %d triangles (most in a frame)\n",
                    shadowDrawCalls, shadowTriangles);
        std::printf("  GPU memory: textures %.1f MB, meshes %.1f MB, shadow map %.1f MB\n",
                    double(r.textureBytes) / 1048576.0, double(r.meshBytes) / 1048576.0,
                    double(r.shadowBytes) / 1048576.0);
        std::printf(
            "  3D view: %d draw calls, %d triangles (most in a frame); last frame %d objects (%d "
            "culled), %d texts\n",
            drawCalls, triangles, r.visibleObjects, r.culledObjects, r.texts);
        std::fflush(stdout);
    }
};

// Focus lost while racing pauses the race, as the pause button would; the player resumes from
// the pause screen. Outside a race nothing stops.
void PauseForFocusLoss() {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (race && race->live._raceState == Kestrix::RaceState::Racing) race->PauseRace();
}

void CloseWindow() {
    if (!g_session) return;
    g_session->ui.Shutdown();
    g_session->scene.Shutdown();
    // Components still stop voices and read input while the engine is torn down after us.
    engine::AudioOutput::Install(nullptr);
    engine::Input::SetBackend(nullptr);
    g_session->window.Close();
    g_session.reset();
}

bool WriteScreenshot(const std::string& path, int w, int h) {
    std::string error;
    if (engine::WritePng(path, engine::ReadFramebuffer(w, h), error)) {
        engine::Log::Info("RENDER: screenshot written to " + path);
        return true;
    }
    std::fprintf(stderr, "redline: screenshot not written: %s\n", error.c_str());
    return false;
}

}  // namespace

bool OpenWindow(const LaunchOptions& options) {
    if (g_session) return true;
    auto session = std::make_unique<WindowSession>();
    const auto [w, h] = options.window.value_or(std::make_pair(1280, 720));
    if (!session->window.Open(w, h, "Redline Riders")) {
        std::fputs(
            "redline: cannot open the game window (no display or no OpenGL 3.3); "
            "try --headless\n",
            stderr);
        engine::ShutDownWindowSystem();
        return false;
    }
    engine::Application::SetHeadless(false);
    session->audio = engine::SdlAudioBackend::Install();
    session->input = std::make_unique<engine::WindowInput>();
    // The window's pointers and typing go to the UI; F1 shows the controls help.
    engine::ui::UiInputRouter::Install();
    HelpOverlay::Listen();
    Kestrix::TouchControls::Listen();
    session->input->SetDrawableSize(session->window.drawableWidth(),
                                    session->window.drawableHeight());
    if (!session->scene.Init()) engine::Log::Error("RENDER: the 3D view is not drawn in this run");
    std::optional<int> msaa = options.msaa;
    const std::string gpu = session->window.rendererName();
    const bool software =
        gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos;
    // The software renderer shades every sample on the CPU (several times the frame time)
    // and takes many texels for every anisotropic lookup (high ran at a quarter of its speed).
    if (!msaa && software) msaa = 0;
    session->software = software;
    engine::RenderSettings settings = engine::RenderSettings::For(
        engine::ParseRenderQuality(options.quality).value_or(engine::RenderQuality::Medium), msaa);
    if (software) settings.anisotropy = 1.0f;
    session->scene.SetSettings(settings);
    if (!session->ui.Init()) engine::Log::Error("RENDER: the UI is not drawn in this run");
    if (options.benchmark)
        engine::SetSwapInterval(0);  // measure what the machine does, not the display
    g_session = std::move(session);
    return true;
}

// One comment for the whole frame, in order:
//   window events (quit, resize, focus, F11) -> every event to the input backend
//   -> screen size to the game -> Engine::Tick (input poll, fixed steps, updates, sequences,
//   late updates, destruction, scene load) -> scene looks for a newly loaded race scene
//   -> 3D view -> UI over it -> screenshot (capture frame) -> swap.
int RunWindowed(GameApp& game) {
    const LaunchOptions& o = game.options();
    if (!g_session && !OpenWindow(o)) return 1;
    WindowSession& s = *g_session;
    engine::Engine& engine = game.engine();
    NotSavedNotice::ShowIfNotSaving(engine);

    // A capture run steps game time by a fixed 1/60 s, so the same command captures the same
    // moment of the race on any machine.
    const bool capture = !o.screenshot.empty();
    FrameTimes times;
    long frame = 0;
    bool quit = false, hadFocus = false, screenshotOk = !capture, captured = false;
    // The frame drawn last, not yet swapped: the next frame's events and game tick run while
    // the software renderer's threads finish filling it (the swap would only wait for them).
    // Only where the swap does not wait for the display: with vsync a frame drawn after the
    // next tick would show a whole refresh later than its input.
    const bool swapLate = s.software || o.benchmark || !s.window.vsync();
    bool swapDue = false;
    auto swapNow = [&] {
        if (swapDue) s.window.Swap();
        swapDue = false;
    };
    Clock last = engine::PerformanceCounter();
    int dw = s.window.drawableWidth(), dh = s.window.drawableHeight();

    auto drawFrame = [&](bool probe) {
        const Clock a = engine::PerformanceCounter();
        // The UI's frame is built while the driver draws the shadow map; a probe frame builds
        // it in the UI's own figure.
        if (probe) {
            s.scene.Draw(engine, dw, dh);
        } else {
            s.scene.Draw(engine, dw, dh, [&] { s.ui.BuildFrame(dw, dh); });
        }
        const Clock b = engine::PerformanceCounter();
        if (probe) {
            s.ui.Draw(dw, dh);
        } else {
            s.ui.DrawBuilt(dw, dh);
        }
        if (s.scene.stats().passTimed) s.window.Finish();
        return std::make_pair(Seconds(a, b), Seconds(b, engine::PerformanceCounter()));
    };

    while (!quit) {
        const Clock start = engine::PerformanceCounter();
        s.input->PumpEvents([&](engine::WindowEvent e) {
            switch (e) {
                case engine::WindowEvent::Quit: quit = true; break;
                case engine::WindowEvent::FocusGained: hadFocus = true; break;
                case engine::WindowEvent::FocusLost:
                    if (!hadFocus) break;
                    s.input->FocusLost();
                    PauseForFocusLoss();
                    break;
                case engine::WindowEvent::ToggleFullscreen:
                    swapNow();  // shown at the size it was drawn for
                    s.window.SetFullscreen(!s.window.fullscreen());
                    break;
                case engine::WindowEvent::Other: break;
            }
        });
        if (quit) break;

        const int w = s.window.drawableWidth(), h = s.window.drawableHeight();
        if (w != dw || h != dh) {
            dw = w;
            dh = h;
            s.input->SetDrawableSize(dw, dh);
        }
        if (dw > 0 && dh > 0) {
            engine::Screen::SetSize(dw, dh);
            engine::ui::Canvas::SetScreenSize(engine::Vec2(float(dw), float(dh)));
        }

        const float dt = capture ? kCaptureFrameTime
                                 : std::clamp(float(Seconds(last, start)), 0.0f, kMaxFrameTime);
        last = start;
        engine.Tick(frame == 0 && !capture ? kCaptureFrameTime : dt);
        if (engine::Scene* scene = engine.activeScene()) scenes::DressSceneIfBare(*scene);
        const Clock ticked = engine::PerformanceCounter();
        swapNow();
        const Clock swapped = engine::PerformanceCounter();
        const bool probe = o.benchmark && frame > long(kWarmUpFrames) && frame % kProbeEvery == 0;
        // A probe and the frame before it swap at once: the probe's figures are its own, and no
        // frame's wait is left in a probe (which the figures leave out).
        const bool nextIsProbe = o.benchmark && (frame + 1) % kProbeEvery == 0;
        s.scene.SetPassTiming(probe);
        const auto [sceneTime, uiTime] = drawFrame(probe);
        ++frame;

        const bool done = game.FrameDone() || (o.frames && frame >= *o.frames);
        if (capture && done) {
            screenshotOk = WriteScreenshot(o.screenshot, dw, dh);
            captured = true;
        }
        const Clock drawn = engine::PerformanceCounter();
        if (!swapLate || probe || nextIsProbe || done) {
            s.window.Swap();
            if (probe) s.window.Finish();
        } else {
            s.window.Flush();
            swapDue = true;
        }
        const Clock end = engine::PerformanceCounter();
        if (probe) {
            times.AddProbe(s.scene.stats(), uiTime * 1e3, Seconds(drawn, end) * 1e3);
        } else if (o.benchmark) {
            // "present": this frame's flush and the previous frame's swap.
            times.Add(Seconds(start, end) * 1e3, Seconds(start, ticked) * 1e3, sceneTime * 1e3,
                      uiTime * 1e3, (Seconds(ticked, swapped) + Seconds(drawn, end)) * 1e3);
        }
        if (o.benchmark) times.Count(s.scene.stats());
        if (done) break;
    }
    swapNow();
    if (capture && !captured) {
        // Closed by the player: capture what the window showed last.
        drawFrame(false);
        screenshotOk = WriteScreenshot(o.screenshot, dw, dh);
    }
    if (o.benchmark) times.Print(s, dw, dh);
    CloseWindow();
    return screenshotOk ? 0 : 1;
}

}  // namespace app

extern "C" __attribute__((visibility("default"))) const app::WindowEntry* RedlineWindowEntry() {
    static const app::WindowEntry entry{&app::OpenWindow, &app::RunWindowed};
    return &entry;
}
