// What the SDL backend's tests that need an X server of their own share:
// an Xvfb on a free display number, which the test stops itself.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct Server {
    pid_t pid;
    int display;  // -1 when the server did not start
};

// An Xvfb with this screen on a free display number, which it names on a
// pipe; with fewClients it takes no more than 64 clients at once. Its own
// messages go nowhere.
inline Server startServer(const char* screen, bool fewClients = false)
{
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        const char* limit = fewClients ? "-maxclients" : static_cast<const char*>(nullptr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", limit, "64", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The whole line: Xvfb ends when the rest of it finds the pipe closed.
    std::string text;
    char c;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') text += c;
    close(fds[0]);
    return {pid, text.empty() ? -1 : std::atoi(text.c_str())};
}
