// The benchmark's own Xvfb when there is no display: started on a free
// display number, which it sets as DISPLAY, and stopped when the benchmark exits.
#include "own_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// A small child that waits until this process has gone (its end of the pipe
// reads end-of-file then) and stops the server.
void stopServerAfterExit(pid_t server)
{
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t watcher = fork();
    if (watcher == 0) {
        close(fds[1]);
        char byte;
        while (read(fds[0], &byte, 1) > 0) {
        }
        kill(server, SIGTERM);
        _exit(0);
    }
    close(fds[0]);
    // Kept open, unwritten, until exit; no program started later inherits it.
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    if (watcher < 0) close(fds[1]);
}

}  // namespace

bool startOwnDisplay()
{
    // Xvfb picks a free display number itself and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x16",
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // It reports every display number it finds taken on its way.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    int failed = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed) {
        std::fprintf(stderr, "skavo-bench: no DISPLAY, and Xvfb could not be started\n");
        close(fds[0]);
        return false;
    }
    stopServerAfterExit(server);

    char number[16] = {};
    size_t got = 0;
    while (got < sizeof(number) - 1 && read(fds[0], number + got, 1) == 1 && number[got] != '\n') ++got;
    close(fds[0]);
    if (got == 0) {
        std::fprintf(stderr, "skavo-bench: Xvfb did not report a display\n");
        return false;
    }
    number[got] = '\0';
    setenv("DISPLAY", (":" + std::string(number)).c_str(), 1);
    return true;
}
