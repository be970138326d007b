/*
 * Runs a private Xvfb as a child process, learns its display number through a pipe and exports it
 * as DISPLAY. The child's pid is the state that start and stop share; zero means there is nothing
 * to stop.
 */
#include "tools/bench/own_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {
pid_t serverPid = 0;
}

bool startOwnDisplay()
{
    // Xvfb picks a free display number itself and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x16",
                          "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int failed = posix_spawnp(&serverPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, the read below would never see end of file if Xvfb exited without
    // reporting.
    close(fds[1]);
    if (failed) {
        std::fprintf(stderr, "skavo-bench: no DISPLAY and Xvfb could not be started\n");
        close(fds[0]);
        // A failed spawn leaves the pid unspecified, and stopOwnDisplay signals whatever positive
        // pid it finds.
        serverPid = 0;
        return false;
    }
    char number[16] = {};
    ssize_t got = 0;
    // Stops at the newline, end of file or 15 characters, keeping room for the terminator: "99\n"
    // gives got = 2 and DISPLAY ":99".
    for (ssize_t n; got < 15 && (n = read(fds[0], number + got, 1)) == 1 && number[got] != '\n';) got += n;
    close(fds[0]);
    if (got == 0) {
        std::fprintf(stderr, "skavo-bench: Xvfb did not report a display\n");
        stopOwnDisplay();
        return false;
    }
    number[got] = '\0';
    std::string display = ":" + std::string(number);
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

void stopOwnDisplay()
{
    if (serverPid <= 0) return;
    kill(serverPid, SIGTERM);
    // Blocks until the server has exited and reaps it, so no zombie remains.
    waitpid(serverPid, nullptr, 0);
    serverPid = 0;
}
