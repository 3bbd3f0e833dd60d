#pragma once
// Runs a shell command line, as the tests that drive the game binary do, and gives back what it
// wrote on its standard output and how it exited (-1 when it did not exit by itself or could not
// be started). Redirections in the command line choose which streams are read.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

struct CommandResult {
    int exitCode = -1;
    std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game binary of the build this test belongs to: <build>/src/redline, the build folder
// being REDLINE_TEST_BIN_DIR (ctest sets it) or else the one above the test binary's own.
inline std::filesystem::path GameBinary() {
    const char* dir = std::getenv("REDLINE_TEST_BIN_DIR");
    const std::filesystem::path build =
        dir && *dir ? std::filesystem::path(dir)
                    : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    return build / "src" / "redline";
}

// Why a test that runs the game binary cannot run here, or "" when it can: the binary is not
// built, or (`window`: the test opens a window) there is no X display to open it on.
inline std::string WhyGameCannotRun(const std::filesystem::path& binary, bool window) {
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display)) return "no display (run under xvfb-run)";
    std::error_code ec;
    if (!std::filesystem::exists(binary, ec)) return "game binary not built: " + binary.string();
    return "";
}

}  // namespace testsupport
