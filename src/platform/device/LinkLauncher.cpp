/*
 * Opens a link by starting another program with it. Launch spawns the program and returns without
 * waiting for it, while a detached thread collects its exit. True therefore means that the program
 * was started, not that it showed the link.
 */
#include "platform/device/LinkLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/runtime/Log.h"

// POSIX leaves this declaration to the program. Passing it on gives the handler the game's own
// environment.
extern char** environ;

namespace engine {
namespace {

class ProgramLauncher : public LinkLauncher {
public:
    explicit ProgramLauncher(std::string program) : program_(std::move(program)) {}

    bool Launch(const std::string& url) override {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The handler gets no input from the game's terminal.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // argv needs writable char pointers, so both strings are copied and kept alive across the
        // spawn.
        std::string arg0 = program_;
        std::string arg1 = url;
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        pid_t pid = 0;
        // The error comes back as the return value, not in errno.
        const int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            Log::Error("DEVICE: cannot start " + program_ +
                       " to open a link: " + std::strerror(rc));
            return false;
        }
        // Reap the handler whenever it ends, so it never lingers as a zombie.
        std::thread([pid] {
            // pid is captured by value because Launch has usually returned by now. A signal can
            // interrupt the wait, so EINTR tries again.
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }

private:
    std::string program_;
};

}  // namespace

std::unique_ptr<LinkLauncher> MakeProgramLauncher(std::string program) {
    return std::make_unique<ProgramLauncher>(std::move(program));
}

}  // namespace engine
