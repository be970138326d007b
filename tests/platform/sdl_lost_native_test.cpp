// The SDL backend when another party takes its native window away: the
// window destroyed by another client, or the whole X server gone. Either
// loss owes the window procedure one close request and ends the paints; the
// close sequence's calls return at once and the process ends: after a lost
// window as it ends itself, after a lost display with the exit code the
// program stated for that (1 when it stated none). Each case runs in a child process on an Xvfb of its own (a lost display
// ends the process), and the child reports what it saw through a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/platform/probe_window.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The window as the program makes it: a pixel format and a current context.
DeviceContext deviceContext = nullptr;
RenderContext renderContext = nullptr;

intptr_t probeWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message != msgCreate) return 1;
    deviceContext = setProbePixelFormat(window);
    if (!deviceContext) return 1;
    renderContext = platformCreateContext(deviceContext);
    if (renderContext) platformMakeCurrent(deviceContext, renderContext);
    return 1;
}

enum class Loss { windowDestroyed, serverKilled };

struct Server {
    pid_t pid;
    int display;
};

// An Xvfb on a free display number, which it names on a pipe.
Server startServer()
{
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x16", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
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

// Destroys the top-level window named "probe" from a connection of its own.
bool destroyProbeWindow()
{
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(other, children[i], &name) && name && std::strcmp(name, "probe") == 0) {
            XDestroyWindow(other, children[i]);
            found = true;
        }
        if (name) XFree(name);
    }
    if (children) XFree(children);
    XCloseDisplay(other);
    return found;
}

// What the child saw, written as one line: -1 for a step it never reached.
struct Report {
    int paintsBeforeLoss;
    int closeAfterMs;      // from the loss to the close request
    int waitingAfterClose; // whether anything (a paint, a second close) waited after it
    int closeCallsMs;      // the close sequence's platform calls, together
    int quit;              // the quit message ended get-message
};

// In the child: draws until a few frames are shown, loses the window as
// told, takes messages as the shell's loop does until the close request,
// runs the close sequence's platform calls and takes the quit message.
Report runChild(Loss loss, pid_t server)
{
    Report report = {-1, -1, -1, -1, -1};
    WindowClassDesc windowClass = {};
    windowClass.windowProc = probeWindowProc;
    windowClass.instance = platformInstance();
    windowClass.className = "probe";
    // Full-screen in the 800x600 16-bit mode, so that the close sequence has
    // a mode to give back.
    WindowDesc desc = {0, "probe", "probe", wsPopup | wsMaximize, 0, 0, 800, 600};
    DisplayMode mode = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 800, 600, 0};
    if (!platformRegisterClass(&windowClass)) return report;
    if (platformChangeDisplayMode(&mode, cdsFullscreen) != dispChangeSuccessful) return report;
    WindowHandle window = platformCreateWindow(&desc);
    if (!window || !renderContext) return report;
    platformShowWindow(window, swShowDefault);
    PlatformMessage message;
    int paints = 0;
    while (paints < 5 && platformGetMessage(&message)) {
        if (message.message == msgPaint) paints += platformSwapBuffers(deviceContext);
    }
    report.paintsBeforeLoss = paints;
    Clock::time_point lost = Clock::now();
    if (loss == Loss::serverKilled) kill(server, SIGTERM);
    if (loss == Loss::windowDestroyed && !destroyProbeWindow()) return report;
    // Paints may still come until the loss is seen; they draw as usual.
    while (platformGetMessage(&message) && message.message != msgClose) {
        if (message.message == msgPaint) platformSwapBuffers(deviceContext);
    }
    if (message.message != msgClose) return report;
    report.closeAfterMs = static_cast<int>(millisecondsSince(lost));
    report.waitingAfterClose = 0;
    for (int look = 0; look < 10; ++look) {
        report.waitingAfterClose |= platformPeekMessage();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Clock::time_point calls = Clock::now();
    platformChangeDisplayMode(nullptr, 0);
    platformMakeCurrent(deviceContext, nullptr);
    platformDeleteContext(renderContext);
    platformReleaseDC(window, deviceContext);
    platformPostQuitMessage(0);
    report.closeCallsMs = static_cast<int>(millisecondsSince(calls));
    // What waits (the mode given back reports a new size) goes first.
    for (int taken = 0; taken < 100 && report.quit != 1; ++taken) {
        report.quit = platformGetMessage(&message) == 0 && message.message == msgQuit;
    }
    return report;
}

struct Outcome {
    Report report;
    int exited;  // the child ended by itself
    int exitCode;
    int exitAfterMs;  // from its report to its end
};

struct LossCase {
    const char* name;
    Loss loss;
    int statedExitCode;  // what the child says a lost display means; -1 for nothing
    int exitCode;        // what it ends with
};

void PrintTo(const LossCase& lossCase, std::ostream* out)
{
    *out << lossCase.name;
}

// Runs the case in a child process, which gets 20 s in all.
Outcome runCase(const LossCase& lossCase)
{
    Outcome outcome = {{-1, -1, -1, -1, -1}, 0, -1, -1};
    Server server = startServer();
    if (server.display < 0) {
        ADD_FAILURE() << "no Xvfb of our own";
        if (server.pid > 0) kill(server.pid, SIGTERM);
        return outcome;
    }
    setenv("DISPLAY", (":" + std::to_string(server.display)).c_str(), 1);
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        alarm(20);
        if (lossCase.statedExitCode >= 0) exitCodeWhenDisplayLost(lossCase.statedExitCode);
        Report report = runChild(lossCase.loss, server.pid);
        if (write(fds[1], &report, sizeof report) != sizeof report) _exit(2);
        close(fds[1]);
        std::exit(0);  // an ordinary end: the process's own atexit handlers run
    }
    close(fds[1]);
    ssize_t got = read(fds[0], &outcome.report, sizeof outcome.report);
    close(fds[0]);
    Clock::time_point reported = Clock::now();
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exitAfterMs = static_cast<int>(millisecondsSince(reported));
    outcome.exited = got == sizeof outcome.report && WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    return outcome;
}

class SdlLostNative : public testing::TestWithParam<LossCase> {};

TEST_P(SdlLostNative, OneCloseThenNothingWaitsAndTheProcessEndsWithItsExitCode)
{
    Outcome outcome = runCase(GetParam());
    const Report& report = outcome.report;
    std::printf("%s: close %d ms after the loss, close calls %d ms, exit %d ms after the report\n", GetParam().name,
                report.closeAfterMs, report.closeCallsMs, outcome.exitAfterMs);
    ASSERT_TRUE(outcome.exited) << "the child did not report, or was ended by a signal (its alarm at 20 s)";
    EXPECT_EQ(report.paintsBeforeLoss, 5) << "the window drew no frames before the loss";
    EXPECT_GE(report.closeAfterMs, 0) << "no close request came";
    EXPECT_LT(report.closeAfterMs, 2000);
    EXPECT_EQ(report.waitingAfterClose, 0) << "a paint or a second close came after the close request";
    EXPECT_GE(report.closeCallsMs, 0);
    EXPECT_LT(report.closeCallsMs, 500) << "the close sequence waited on the display";
    EXPECT_EQ(report.quit, 1) << "the quit message did not end get-message";
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_LT(outcome.exitAfterMs, 5000);
}

// The child ends itself with exit code 0; a lost display ends it first.
INSTANTIATE_TEST_SUITE_P(Losses, SdlLostNative,
                         testing::Values(LossCase{"WindowDestroyed", Loss::windowDestroyed, 0, 0},
                                         LossCase{"WindowDestroyedNothingStated", Loss::windowDestroyed, -1, 0},
                                         LossCase{"ServerKilled", Loss::serverKilled, 0, 0},
                                         LossCase{"ServerKilledNothingStated", Loss::serverKilled, -1, 0},
                                         LossCase{"ServerKilledToolStated3", Loss::serverKilled, 3, 3}),
                         [](const testing::TestParamInfo<LossCase>& info) { return info.param.name; });

}  // namespace
