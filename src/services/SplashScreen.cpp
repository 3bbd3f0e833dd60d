/*
 * Schedules one delayed call that loads the menu scene after four seconds.
 */
#include "services/SplashScreen.h"

#include "platform/runtime/Engine.h"

void SplashScreen::Start() { Invoke(&SplashScreen::LoadGameScene, kSplashSeconds); }

void SplashScreen::LoadGameScene() { engine::SceneManager::LoadScene(kMenuBuildIndex); }
