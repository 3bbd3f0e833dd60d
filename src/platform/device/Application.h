#pragma once
// The application as game code sees it: opening links with the system's handler, quitting,
// whether this is a headless run, and what device it runs on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/LinkLauncher.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

enum class SystemLanguage {
    Arabic,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown
};

class Application {
public:
    // Opens an http, https or market link with the system's handler. Anything else is refused
    // with a log line; a headless run logs the link instead of opening it. True when accepted.
    static bool OpenURL(std::string_view url);
    // Links accepted in this run, in order (headless ones included).
    static const std::vector<std::string>& openedLinks();
    static void ClearOpenedLinks();
    // The handler used outside headless runs (null: xdg-open).
    static void SetLinkLauncher(std::unique_ptr<LinkLauncher> launcher);

    // Asks the run loop to end after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // On until the windowed run loop switches it off, so tests and tools never open windows
    // or browsers by accident.
    static bool isHeadless();
    static void SetHeadless(bool headless);

    static RuntimePlatform platform();
    // From the locale environment (LC_ALL, LC_MESSAGES, LANG).
    static SystemLanguage systemLanguage();
};

}  // namespace engine
