// The SDL backend when another party takes its native window away: the
// window destroyed by another client, or the whole X server gone. A lost
// window owes the window procedure one close request and ends the paints;
// the close sequence's calls return at once and the process ends as it ends
// itself. A lost display ends the process where the layer finds the
// connection broken, within 5 s, with the exit code the program stated for
// that (0 when it stated none), printing nothing: nothing returns into
// Xlib or GL, and no close sequence runs. So on
// every way the picture is presented: a real mode change, and the picture
// scaled on a 1920x1080 screen (through the X server's copy, or through GL).
// A server that cannot reach the program's shared memory (here: the program
// in an IPC namespace of its own) gets the scaled picture another way, which
// is said once; so does one whose program may make none (a tiny shmmax in
// that namespace, or shmat refused by a seccomp filter), said in other words. A server that refuses a further connection while it lives
// is no loss at all. Each case runs in a child process on an Xvfb of its own (a
// lost display ends the process), and the child reports what it saw through
// a pipe.
#include <SDL_opengl.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/platform/own_server.h"
#include "tests/platform/probe_window.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
enum class Path { realMode, serverCopy, glCopy };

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

// The colour the child clears its picture to, and what the screen shows,
// as 0xRRGGBB. Without a window manager the X window stays 800x600 at the
// screen's top left while SDL takes it for a full-screen one, and the
// picture is scaled for 1920x1080 into it: (2, 300) lies in the left bar,
// (400, 300) in the picture.
constexpr float pictureColour[3] = {0.0f, 1.0f, 0.0f};

unsigned long shownAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    XColor colour = {};
    colour.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColor(display, DefaultColormap(display, 0), &colour);
    return (colour.red >> 8) << 16 | (colour.green >> 8) << 8 | colour.blue >> 8;
}

// What the child saw, written as one line: -1 for a step it never reached.
struct Report {
    unsigned long middle;  // the screen's colour at (400, 300), once drawn
    unsigned long edge;    // and at (2, 300)
    int paintsBeforeLoss;
    int closeAfterMs;      // from the loss to the close request
    int waitingAfterClose; // whether anything (a paint, a second close) waited after it
    int closeCallsMs;      // the close sequence's platform calls, together
    int quit;              // the quit message ended get-message
};

// In the child: draws until a few frames are shown, reports what it drew
// on `out`, loses the window as told, takes messages as the shell's loop
// does until the close request, runs the close sequence's platform calls
// and takes the quit message. A lost display ends it before the close.
Report runChild(Loss loss, Path path, pid_t server, int out)
{
    Report report = {0, 0, -1, -1, -1, -1, -1};
    if (path != Path::realMode) pretendDesktopCannotSwitchModes();
    if (path == Path::glCopy) presentationAllowSoftwareCopy(false);
    WindowClassDesc windowClass = {};
    windowClass.windowProc = probeWindowProc;
    windowClass.instance = platformInstance();
    windowClass.className = "probe";
    // Full-screen in the 800x600 16-bit mode, so that the close sequence has
    // a mode to give back.
    WindowDesc desc = {0, "probe", "probe", wsPopup | wsMaximize, 0, 0, 800, 600};
    DisplayMode mode = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 800, 600, 0};
    if (!platformRegisterClass(&windowClass)) return report;
    if (path == Path::realMode && platformChangeDisplayMode(&mode, cdsFullscreen) != dispChangeSuccessful) return report;
    WindowHandle window = platformCreateWindow(&desc);
    if (!window || !renderContext) return report;
    platformShowWindow(window, swShowDefault);
    PlatformMessage message;
    int paints = 0;
    while (paints < 5 && platformGetMessage(&message)) {
        if (message.message != msgPaint) continue;
        glClearColor(pictureColour[0], pictureColour[1], pictureColour[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        paints += platformSwapBuffers(deviceContext);
    }
    report.paintsBeforeLoss = paints;
    if (Display* look = XOpenDisplay(nullptr)) {
        XSync(look, False);
        report.middle = shownAt(look, 400, 300);
        report.edge = shownAt(look, 2, 300);
        XCloseDisplay(look);
    }
    if (write(out, &report, sizeof report) != sizeof report) _exit(2);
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

// How the child's shared memory is refused, if at all.
enum class Sharing {
    allowed,
    serverApart,  // out of the server's reach: the child has an IPC namespace of its own
    tinyShmmax,   // that namespace allows no segment as large as a picture: shmget refuses
    shmatDenied,  // a seccomp filter refuses shmat
};

// Makes the refusal real for the child (as root, or in a user namespace of
// its own where that is allowed); false when it cannot.
bool refuseSharing(Sharing sharing)
{
    if (sharing == Sharing::allowed) return true;
    if (sharing == Sharing::shmatDenied) {
#if defined(__x86_64__)
        constexpr uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr uint32_t arch = AUDIT_ARCH_AARCH64;
#endif
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_shmat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }
    if (unshare(CLONE_NEWIPC) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWIPC) != 0) return false;
    if (sharing == Sharing::tinyShmmax) {
        std::FILE* limit = std::fopen("/proc/sys/kernel/shmmax", "w");
        if (!limit) return false;
        bool written = std::fputs("4096\n", limit) >= 0;
        return std::fclose(limit) == 0 && written;
    }
    return true;
}

struct LossCase {
    const char* name;
    Loss loss;
    Path path;
    Sharing sharing;
    int statedExitCode;  // what the child says a lost display means; -1 for nothing
    int exitCode;        // what it ends with
};

void PrintTo(const LossCase& lossCase, std::ostream* out)
{
    *out << lossCase.name;
}

struct Outcome {
    Report report;
    int wentOn;  // the child reported after the loss
    int exited;  // the child ended by itself
    int exitCode;
    int exitAfterMs;  // from its report before the loss to its end
    std::string printed;  // the child's standard error
};

// Runs the case in a child process, which gets 20 s in all.
Outcome runCase(const LossCase& lossCase)
{
    Outcome outcome = {{0, 0, -1, -1, -1, -1, -1}, 0, 0, -1, -1, {}};
    Server server = startServer(lossCase.path == Path::realMode ? "800x600x16" : "1920x1080x24");
    if (server.display < 0) {
        ADD_FAILURE() << "no Xvfb of our own";
        if (server.pid > 0) kill(server.pid, SIGTERM);
        return outcome;
    }
    setenv("DISPLAY", (":" + std::to_string(server.display)).c_str(), 1);
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    std::FILE* printedFile = std::tmpfile();
    if (!printedFile) return outcome;
    int printed = fileno(printedFile);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        alarm(20);
        dup2(printed, STDERR_FILENO);
        if (!refuseSharing(lossCase.sharing)) _exit(3);
        if (lossCase.statedExitCode >= 0) setExitCodeWhenDisplayLost(lossCase.statedExitCode);
        Report report = runChild(lossCase.loss, lossCase.path, server.pid, fds[1]);
        if (write(fds[1], &report, sizeof report) != sizeof report) _exit(2);
        close(fds[1]);
        std::exit(0);  // an ordinary end: the process's own atexit handlers run
    }
    close(fds[1]);
    // What it drew, just before the loss; then what came of the loss, unless
    // the loss ended the process first.
    ssize_t drawn = read(fds[0], &outcome.report, sizeof outcome.report);
    Clock::time_point reported = Clock::now();
    ssize_t got = read(fds[0], &outcome.report, sizeof outcome.report);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exitAfterMs = static_cast<int>(millisecondsSince(reported));
    outcome.wentOn = got == sizeof outcome.report;
    outcome.exited = drawn == sizeof outcome.report && WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char text[4096];
    ssize_t length = pread(printed, text, sizeof text, 0);
    if (length > 0) outcome.printed.assign(text, static_cast<size_t>(length));
    std::fclose(printedFile);
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    return outcome;
}

class SdlLostNative : public testing::TestWithParam<LossCase> {};

TEST_P(SdlLostNative, OneCloseThenNothingWaitsAndTheProcessEndsWithItsExitCode)
{
    const LossCase& lossCase = GetParam();
    Outcome outcome = runCase(lossCase);
    const Report& report = outcome.report;
    std::printf("%s: close %d ms after the loss, close calls %d ms, exit %d ms after the report\n", GetParam().name,
                report.closeAfterMs, report.closeCallsMs, outcome.exitAfterMs);
    ASSERT_TRUE(outcome.exited) << "the child did not report, or was ended by a signal (its alarm at 20 s)";
    EXPECT_EQ(report.paintsBeforeLoss, 5) << "the window drew no frames before the loss";
    if (lossCase.loss == Loss::serverKilled) {
        EXPECT_FALSE(outcome.wentOn) << "the program went on after its display was lost (close after "
                                     << report.closeAfterMs << " ms)";
    } else {
        EXPECT_TRUE(outcome.wentOn) << "the child did not report after the loss";
        EXPECT_GE(report.closeAfterMs, 0) << "no close request came";
        EXPECT_LT(report.closeAfterMs, 2000);
        EXPECT_EQ(report.waitingAfterClose, 0) << "a paint or a second close came after the close request";
        EXPECT_GE(report.closeCallsMs, 0);
        EXPECT_LT(report.closeCallsMs, 500) << "the close sequence waited on the display";
        EXPECT_EQ(report.quit, 1) << "the quit message did not end get-message";
    }
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_LT(outcome.exitAfterMs, 5000);
    // The picture as drawn, scaled with black bars beside it.
    EXPECT_EQ(report.middle, 0x00FF00ul) << std::hex << "the picture shows 0x" << report.middle;
    if (lossCase.path != Path::realMode) {
        EXPECT_EQ(report.edge, 0ul) << std::hex << "the bar shows 0x" << report.edge;
    }
    std::string said;
    if (lossCase.sharing == Sharing::serverApart) {
        said = "SKAVO: the X server cannot use shared memory; the picture goes through the connection\n";
    } else if (lossCase.sharing != Sharing::allowed) {
        said = "SKAVO: shared memory cannot be made here; the picture goes through the connection\n";
    }
    EXPECT_EQ(outcome.printed, said);
}

// The child ends itself with exit code 0; a lost display ends it first,
// with the code the child stated for that.
INSTANTIATE_TEST_SUITE_P(
    Losses, SdlLostNative,
    testing::Values(LossCase{"WindowDestroyed", Loss::windowDestroyed, Path::realMode, Sharing::allowed, 0, 0},
                    LossCase{"WindowDestroyedNothingStated", Loss::windowDestroyed, Path::realMode, Sharing::allowed, -1, 0},
                    LossCase{"ServerKilled", Loss::serverKilled, Path::realMode, Sharing::allowed, 0, 0},
                    LossCase{"ServerKilledNothingStated", Loss::serverKilled, Path::realMode, Sharing::allowed, -1, 0},
                    LossCase{"ServerKilledToolStated3", Loss::serverKilled, Path::realMode, Sharing::allowed, 3, 3},
                    LossCase{"WindowDestroyedUnderTheServersCopy", Loss::windowDestroyed, Path::serverCopy, Sharing::allowed, 0, 0},
                    LossCase{"ServerKilledUnderTheServersCopy", Loss::serverKilled, Path::serverCopy, Sharing::allowed, 0, 0},
                    LossCase{"WindowDestroyedUnderTheGlCopy", Loss::windowDestroyed, Path::glCopy, Sharing::allowed, 0, 0},
                    LossCase{"ServerKilledUnderTheGlCopy", Loss::serverKilled, Path::glCopy, Sharing::allowed, 0, 0},
                    LossCase{"SharedMemoryRefusedThenWindowDestroyed", Loss::windowDestroyed, Path::serverCopy, Sharing::serverApart, 0, 0},
                    LossCase{"SharedMemoryRefusedThenServerKilled", Loss::serverKilled, Path::serverCopy, Sharing::serverApart, 0, 0},
                    LossCase{"SharedMemoryUnmadeThenWindowDestroyed", Loss::windowDestroyed, Path::serverCopy, Sharing::tinyShmmax, 0, 0},
                    LossCase{"SharedMemoryUnmappedThenServerKilled", Loss::serverKilled, Path::serverCopy, Sharing::shmatDenied, 0, 0}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What the child saw after the server refused it a further connection.
struct RefusedReport {
    int paintsBefore;   // the window drew before the refusal
    int refused;        // a further connection was refused while the server lived
    int paintsAfter;    // paints that came after the box was asked for
    int closes;         // close requests that came after it
};

// Takes every slot the server has left (its limit is 64); how many.
int fillClientSlots(Display** fillers, int most)
{
    int filled = 0;
    while (filled < most && (fillers[filled] = XOpenDisplay(nullptr)) != nullptr) ++filled;
    return filled;
}

// In the child: the server's client slots filled, then an error box asked
// for, whose check for a dead server is refused a connection of its own;
// the box comes after the window is made or before (SDL's video already
// started), and the window draws before and after. Then messages are taken
// as the shell's loop does, for a while.
RefusedReport runRefusedChild(bool boxBeforeWindow)
{
    RefusedReport report = {-1, 0, -1, -1};
    WindowClassDesc windowClass = {};
    windowClass.windowProc = probeWindowProc;
    windowClass.instance = platformInstance();
    windowClass.className = "probe";
    WindowDesc desc = {0, "probe", "probe", wsPopup | wsMaximize, 0, 0, 800, 600};
    if (!platformRegisterClass(&windowClass)) return report;
    Display* fillers[80] = {};
    int filled = 0;
    DisplayMode mode;
    if (boxBeforeWindow) {
        if (!platformEnumDisplayMode(0, &mode)) return report;
        filled = fillClientSlots(fillers, 80);
        report.refused = filled < 80;
        platformMessageBox("a box nobody can see", "probe");
        for (int i = 0; i < filled; ++i) XCloseDisplay(fillers[i]);
    }
    WindowHandle window = platformCreateWindow(&desc);
    if (!window || !renderContext) return report;
    platformShowWindow(window, swShowDefault);
    PlatformMessage message;
    int paints = 0;
    while (paints < 3 && platformGetMessage(&message)) {
        if (message.message == msgPaint) paints += platformSwapBuffers(deviceContext);
    }
    report.paintsBefore = paints;
    if (!boxBeforeWindow) {
        filled = fillClientSlots(fillers, 80);
        report.refused = filled < 80;
        platformMessageBox("a box nobody can see", "probe");
        for (int i = 0; i < filled; ++i) XCloseDisplay(fillers[i]);
    }
    report.paintsAfter = 0;
    report.closes = 0;
    Clock::time_point asked = Clock::now();
    while (report.paintsAfter < 5 && millisecondsSince(asked) < 8000) {
        if (!platformPeekMessage()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (!platformGetMessage(&message)) break;
        if (message.message == msgClose) ++report.closes;
        if (message.message == msgPaint) report.paintsAfter += platformSwapBuffers(deviceContext);
    }
    return report;
}

// A server that refuses a further connection (its client limit reached)
// is alive: the program keeps its window (or makes it), gets no close
// request, and draws on.
class SdlRefusedConnection : public testing::TestWithParam<bool> {};

TEST_P(SdlRefusedConnection, IsNotTakenForALostDisplay)
{
    Server server = startServer("800x600x24", true);
    ASSERT_GE(server.display, 0) << "no Xvfb of our own";
    setenv("DISPLAY", (":" + std::to_string(server.display)).c_str(), 1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        alarm(20);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);  // Xlib says each refusal aloud
        RefusedReport report = runRefusedChild(GetParam());
        if (write(fds[1], &report, sizeof report) != sizeof report) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    RefusedReport report = {-1, 0, -1, -1};
    ssize_t got = read(fds[0], &report, sizeof report);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report)) << "the child did not report (its alarm at 20 s)";
    EXPECT_EQ(report.paintsBefore, 3) << "the window was not made, or drew nothing";
    ASSERT_EQ(report.refused, 1) << "the server never refused a connection";
    EXPECT_EQ(report.closes, 0) << "a refused connection was taken for a lost display";
    EXPECT_EQ(report.paintsAfter, 5) << "the paints ended after the refused connection";
}

INSTANTIATE_TEST_SUITE_P(Boxes, SdlRefusedConnection, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BeforeTheWindow" : "WithTheWindow");
                         });

}  // namespace
