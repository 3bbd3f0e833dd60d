#pragma once
// The system's link handler. Application::OpenURL checks a link first and only then hands it
// here; a launcher never sees text that failed CheckLink.
#include <memory>
#include <string>

namespace engine {

class LinkLauncher {
public:
    virtual ~LinkLauncher() = default;
    // Starts opening the link; false (with a log line) when the handler cannot be started.
    virtual bool Launch(const std::string& url) = 0;
};

// Runs `program` (looked up on PATH) with the link as its only argument, directly and without
// a shell, and reaps it in the background. The desktop handler is xdg-open.
std::unique_ptr<LinkLauncher> MakeProgramLauncher(std::string program = "xdg-open");

}  // namespace engine
