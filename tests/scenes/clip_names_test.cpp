// Every sound the game asks for by name has a synthesized clip: every scene of the build is
// built and run for a moment (racers spawn from their templates), every racer template is built
// on its own, and each clip name met on the way, on an audio source or held by a component,
// must resolve to a sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/AdPackage.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "scenes/RacerTemplates.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

TEST(ClipNames, EveryClipASceneOrTemplateNamesIsSynthesized) {
    storetest::TempDir dir;
    Paths::SetDataDir(dir.path().string());
    NullAudioBackend::Install();
    Ads::Reset();
    Log::SetEchoToStderr(false);
    std::set<std::string> onSources;
    int scenesBuilt = 0;
    {
        testsupport::FreshGame game;
        Engine& engine = game.engine;
        InstallPhysics(engine);
        scenes::RegisterAllScenes(engine);
        auto collect = [&](Scene& s) {
            // A source without a clip plays one-shots only.
            for (AudioSource* a : s.FindObjectsOfType<AudioSource>(true))
                if (a->clip) onSources.insert(a->clip->name);
        };
        for (int index = 0; index < 32; ++index) {
            const SceneInfo* info = engine.FindScene(index);
            if (!info) continue;
            ASSERT_TRUE(engine.LoadNow(info->name)) << info->name;
            for (int f = 0; f < 30; ++f) engine.Tick(1.0f / 60);  // racers spawn
            collect(*engine.activeScene());
            ++scenesBuilt;
        }
        Scene& scratch = engine.CreateEmptyScene("Templates");
        std::vector<ObjectTemplate> templates = scenes::OpponentTemplates();
        for (int k = 0; k < 5; ++k) templates.push_back(scenes::PlayerBikeTemplate(k));
        for (const ObjectTemplate& t : templates) t.build(scratch.CreateObject(t.name));
        collect(scratch);
    }
    EXPECT_GE(scenesBuilt, 5);

    std::vector<std::string> asked = AudioClip::NamesMade();
    asked.insert(asked.end(), onSources.begin(), onSources.end());
    ASSERT_FALSE(asked.empty());
    for (const std::string& name : asked)
        EXPECT_NE(ClipSynth::Find(name), nullptr) << "no sound is made for \"" << name << "\"";
    // The bike's own sounds are among them (held by its physics, not on a source).
    for (const char* name : {"nitrous-boost", "blow-off-1", "blow-off-2", "blow-off-3"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), name), asked.end()) << name;

    Log::SetEchoToStderr(true);
    Ads::Reset();
}

}  // namespace
