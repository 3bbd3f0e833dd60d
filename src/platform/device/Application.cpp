/*
 * Answers the game's questions about its own run from one static AppState and asks the system to
 * open links. OpenURL passes text through CheckLink first, then either logs it in a headless run
 * or gives it to the launcher, and records it once that succeeded. Quit only raises a flag that
 * the caller of quitRequested has to act on. Nothing here locks, so calls that change the state
 * must not overlap.
 */
#include "platform/device/Application.h"

#include <cstdlib>
#include <utility>

#include "platform/device/LinkCheck.h"
#include "platform/runtime/Log.h"

namespace engine {
namespace {

struct AppState {
    bool headless = true;
    bool quit = false;
    std::vector<std::string> opened;
    // Null until a link is first opened outside a headless run, or until SetLinkLauncher supplies
    // one.
    std::unique_ptr<LinkLauncher> launcher;
};

AppState& State() {
    static AppState state;
    return state;
}

}  // namespace

bool Application::OpenURL(std::string_view url) {
    const LinkVerdict verdict = CheckLink(url);
    if (!verdict.accepted) {
        // Refused text may hold any bytes, so it is escaped for the log. An accepted link consists
        // of printable ASCII only and is logged as it is below.
        Log::Error("DEVICE: refused to open link " + ShownForLog(url) + ": " + verdict.reason);
        return false;
    }
    AppState& s = State();
    std::string link(url);
    if (s.headless) {
        Log::Info("DEVICE: headless run, not opening link " + link);
    } else {
        Log::Info("DEVICE: opening link " + link);
        // Made on demand, so setting a null launcher brings the default back at the next link.
        if (!s.launcher) s.launcher = MakeProgramLauncher();
        // A link whose handler did not start is left out of the opened list.
        if (!s.launcher->Launch(link)) return false;
    }
    s.opened.push_back(std::move(link));
    return true;
}

// Refers to the live list: a later OpenURL or ClearOpenedLinks changes what the caller sees.
const std::vector<std::string>& Application::openedLinks() { return State().opened; }
void Application::ClearOpenedLinks() { State().opened.clear(); }

void Application::SetLinkLauncher(std::unique_ptr<LinkLauncher> launcher) {
    State().launcher = std::move(launcher);
}

void Application::Quit() {
    // Repeated requests log once until ClearQuitRequest lowers the flag.
    if (!State().quit) Log::Info("DEVICE: quit requested");
    State().quit = true;
}

bool Application::quitRequested() { return State().quit; }
void Application::ClearQuitRequest() { State().quit = false; }
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }

// Decided when compiling; a target that is not Android, Windows or Apple counts as Linux.
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

SystemLanguage Application::systemLanguage() {
    const char* value = nullptr;
    // The order is the POSIX precedence. The first variable that is set and not empty decides
    // alone: if it names a language missing from the table, the later ones are not tried.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value) return SystemLanguage::Unknown;
    const std::string_view locale(value);
    // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" becomes "pt". Without any separator
    // the whole text is the code, so "C" matches nothing and gives Unknown.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    static constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
        {"ar", SystemLanguage::Arabic},     {"zh", SystemLanguage::Chinese},
        {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
        {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},
        {"hu", SystemLanguage::Hungarian},  {"id", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},     {"nb", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
        {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
        {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
        {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},
    };
    // The match is exact and case sensitive, so "EN" is not found.
    for (const auto& [c, lang] : kCodes)
        if (c == code) return lang;
    return SystemLanguage::Unknown;
}

}  // namespace engine
