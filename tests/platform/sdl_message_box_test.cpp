// The SDL backend's error box when the program is ended meanwhile, and its
// check for an X server that went away (sdl_message_box.cpp,
// x11/x11_display_watch.cpp).
//
// Each box is asked for in a child process, as the program asks for its
// start-up boxes (SDL's video started, no window), on an Xvfb of the test's
// own; the test sends the signals from outside, as a user or a service
// manager does, and looks at the screen from a connection of its own. A
// termination (SIGTERM, SIGINT) while a box is up must end the box within
// 2 s, reach the handler that was there before (the backend's own, whose
// close request the message queue then hands out), and send the next box
// to standard error; the box's process must
// be the one ended, whatever else the program forks meanwhile and whenever
// the signal comes; and it must end with the program. Where the program
// can make no process at all (its process limit reached, as RLIMIT_NPROC
// makes it), the box must still come and go without hanging: SDL then shows
// it in the program's own process, which nothing ends but its OK, so a
// termination takes effect there when it is dismissed.
#include <SDL.h>
#include <arpa/inet.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/platform/own_server.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

const char* const caption = "box test";

struct Plan {
    bool forksRefused = false;      // the child can make no process
    bool otherThreadForks = false;  // another thread of it forks, when told, while the box is up
};

// What the child says on its report pipe, in order: 'd' as the box is
// due, the other thread's process id (when told to fork), 'b' when the box
// call has returned, then this.
struct Report {
    int forksRefused;  // a fork of its own failed with EAGAIN after the limit was set
    int closeOwed;     // the queue hands out a close request: the signal reached the backend's handler
    int otherAlive;    // the process the other thread made still lives
};

// The process limit reached, for real: the child becomes nobody when it is
// root (whom the limit does not bind) and may then have no more processes
// than none. True when its own fork now fails as a process limit makes it.
bool refuseForks()
{
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return false;
    const rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return false;
    pid_t probe = fork();
    if (probe == 0) _exit(0);
    if (probe > 0) {
        waitpid(probe, nullptr, 0);
        return false;
    }
    return errno == EAGAIN;
}

void say(int fd, const void* what, size_t size)
{
    if (write(fd, what, size) != static_cast<ssize_t>(size)) _exit(2);
}

// The child: one box, then what followed it, then one more box.
[[noreturn]] void runChild(const Plan& plan, int report, int command)
{
    alarm(20);
    // SIGINT as a terminal sends it, even if the test was started with it
    // ignored; the backend takes both signals again for this process, the
    // program now.
    signal(SIGINT, SIG_DFL);
    takeTerminationSignals();
    DisplayMode mode;
    if (!platformEnumDisplayMode(0, &mode)) _exit(3);  // SDL's video, as before the first box
    Report result = {0, 0, -1};
    if (plan.forksRefused) result.forksRefused = refuseForks();
    pid_t other = 0;
    std::thread helper;
    if (plan.otherThreadForks) {
        helper = std::thread([&other, report, command] {
            char go;
            if (read(command, &go, 1) != 1) return;
            other = fork();
            if (other == 0) {
                pause();
                _exit(0);
            }
            say(report, &other, sizeof other);
        });
    }
    say(report, "d", 1);
    platformMessageBox("the box", caption);
    say(report, "b", 1);
    if (helper.joinable()) helper.join();
    PlatformMessage message = {};
    result.closeOwed = platformPeekMessage() && platformGetMessage(&message) && message.message == msgClose;
    if (other > 0) {
        result.otherAlive = kill(other, 0) == 0 && waitpid(other, nullptr, WNOHANG) == 0;
        kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
    }
    platformMessageBox("the box after", caption);
    say(report, &result, sizeof result);
    _exit(0);
}

struct Child {
    pid_t pid = -1;
    int report = -1;   // what it says
    int command = -1;  // what it is told
    std::FILE* printed = nullptr;  // its standard error
};

Child startChild(const Plan& plan)
{
    Child child;
    int reportFds[2], commandFds[2];
    if (pipe(reportFds) != 0 || pipe(commandFds) != 0) return child;
    child.printed = std::tmpfile();
    if (!child.printed) return child;
    std::fflush(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        close(reportFds[0]);
        close(commandFds[1]);
        dup2(fileno(child.printed), STDERR_FILENO);
        runChild(plan, reportFds[1], commandFds[0]);
    }
    close(reportFds[1]);
    close(commandFds[0]);
    child.report = reportFds[0];
    child.command = commandFds[1];
    return child;
}

// Reads exactly size bytes within ms milliseconds.
bool readWithin(int fd, void* buffer, size_t size, int ms)
{
    Clock::time_point start = Clock::now();
    size_t got = 0;
    while (got < size) {
        int left = ms - millisecondsSince(start);
        if (left <= 0) return false;
        pollfd waiting = {fd, POLLIN, 0};
        if (poll(&waiting, 1, left) <= 0) continue;
        ssize_t now = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (now <= 0) return false;
        got += static_cast<size_t>(now);
    }
    return true;
}

// Its exit status, and what it wrote on standard error; a child that has
// not ended within 5 s is killed.
int endChild(Child& child, std::string* printed)
{
    int status = -1;
    if (child.pid > 0) {
        Clock::time_point start = Clock::now();
        while (waitpid(child.pid, &status, WNOHANG) == 0) {
            if (millisecondsSince(start) > 5000) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (child.report >= 0) close(child.report);
    if (child.command >= 0) close(child.command);
    if (child.printed) {
        char text[4096];
        ssize_t length = pread(fileno(child.printed), text, sizeof text, 0);
        if (printed && length > 0) printed->assign(text, static_cast<size_t>(length));
        std::fclose(child.printed);
    }
    child = Child{};
    return status;
}

// The box, as the screen has it: a top-level window with its caption.
Window findBox(Display* look)
{
    Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(look, DefaultRootWindow(look), &root, &parent, &children, &count)) return 0;
    // SDL's box names itself in the locale's encoding (COMPOUND_TEXT here):
    // the name's bytes, whatever their type.
    for (unsigned i = 0; i < count && !found; ++i) {
        XTextProperty name = {};
        if (XGetWMName(look, children[i], &name) && name.value && name.format == 8 &&
            std::string(reinterpret_cast<char*>(name.value), name.nitems) == caption) {
            found = children[i];
        }
        if (name.value) XFree(name.value);
    }
    if (children) XFree(children);
    return found;
}

// Waits up to ms milliseconds for the box to be shown (true) or gone (false).
bool boxBecomes(Display* look, bool shown, int ms)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        XSync(look, False);
        if ((findBox(look) != 0) == shown) return true;
        if (millisecondsSince(start) > ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A click on the box's OK button, at the middle of its bottom edge, as
// tests/e2e/shell_support.bash's click_box makes it.
void clickOk(Display* look, Window box)
{
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(look, box, &attributes)) return;
    XTranslateCoordinates(look, box, DefaultRootWindow(look), 0, 0, &x, &y, &child);
    XTestFakeMotionEvent(look, -1, x + attributes.width / 2, y + attributes.height - 28, CurrentTime);
    XTestFakeButtonEvent(look, 1, True, CurrentTime);
    XTestFakeButtonEvent(look, 1, False, CurrentTime);
    XSync(look, False);
}

// The Xvfb and the test's own connection to it.
class BoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = startServer("1024x768x24");
        ASSERT_GE(server.display, 0) << "no Xvfb of our own";
        setenv("DISPLAY", (":" + std::to_string(server.display)).c_str(), 1);
        look = XOpenDisplay(nullptr);
        ASSERT_NE(look, nullptr);
    }
    void TearDown() override
    {
        endChild(child, nullptr);
        if (look) XCloseDisplay(look);
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            waitpid(server.pid, nullptr, 0);
        }
    }

    // The child started, its box on the screen.
    void startWithBox(const Plan& plan)
    {
        child = startChild(plan);
        ASSERT_GT(child.pid, 0);
        char due;
        ASSERT_TRUE(readWithin(child.report, &due, 1, 10000)) << "the child never came to its box";
        if (!boxBecomes(look, true, 10000)) {
            std::string printed;
            endChild(child, &printed);
            FAIL() << "no box was shown within 10 s; the child said: " << printed;
        }
    }

    // After the signal: the box call returns within 2 s, the box leaves the
    // screen, the signal was handed on, and the next box went to standard
    // error.
    void expectTerminationTakesEffect(Clock::time_point signalled, const Report* expectedOther = nullptr)
    {
        char back;
        ASSERT_TRUE(readWithin(child.report, &back, 1, 10000)) << "the box call never returned";
        int backAfterMs = millisecondsSince(signalled);
        std::printf("the box call returned %d ms after the signal\n", backAfterMs);
        EXPECT_LT(backAfterMs, 2000);
        EXPECT_TRUE(boxBecomes(look, false, 1000)) << "the box stayed on the screen";
        Report report = {};
        ASSERT_TRUE(readWithin(child.report, &report, sizeof report, 10000)) << "the child did not report";
        EXPECT_EQ(report.closeOwed, 1) << "the signal was not handed on to the handler before (a close request)";
        if (expectedOther) {
            EXPECT_EQ(report.otherAlive, expectedOther->otherAlive) << "the other thread's process was ended";
        }
        std::string printed;
        int status = endChild(child, &printed);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(printed, std::string(caption) + ": the box after\n");
    }

    Server server = {-1, -1};
    Display* look = nullptr;
    Child child;
};

class BoxTerminated : public BoxTest, public testing::WithParamInterface<int> {};

TEST_P(BoxTerminated, EndsTheBoxAndIsHandedOn)
{
    ASSERT_NO_FATAL_FAILURE(startWithBox(Plan{}));
    Clock::time_point signalled = Clock::now();
    kill(child.pid, GetParam());
    expectTerminationTakesEffect(signalled);
}

// Another thread forks while the box is up, then the signal comes: the
// box's process is the one ended, and the other process lives on.
TEST_P(BoxTerminated, EndsTheBoxNotAProcessOfAnotherThread)
{
    Plan plan;
    plan.otherThreadForks = true;
    ASSERT_NO_FATAL_FAILURE(startWithBox(plan));
    ASSERT_EQ(write(child.command, "f", 1), 1);
    pid_t other = 0;
    ASSERT_TRUE(readWithin(child.report, &other, sizeof other, 5000)) << "the other thread did not fork";
    EXPECT_GT(other, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Clock::time_point signalled = Clock::now();
    kill(child.pid, GetParam());
    Report expected = {};
    expected.otherAlive = 1;
    expectTerminationTakesEffect(signalled, &expected);
}

// The signal sent to that other process (which, forked while the box was
// up, has the program's handlers until it replaces them) is no termination
// of the program: the box stays, until the program itself is signalled.
TEST_P(BoxTerminated, IsNotTakenFromAnotherProcessOfTheProgram)
{
    Plan plan;
    plan.otherThreadForks = true;
    ASSERT_NO_FATAL_FAILURE(startWithBox(plan));
    ASSERT_EQ(write(child.command, "f", 1), 1);
    pid_t other = 0;
    ASSERT_TRUE(readWithin(child.report, &other, sizeof other, 5000)) << "the other thread did not fork";
    ASSERT_GT(other, 0);
    kill(other, GetParam());
    char back;
    EXPECT_FALSE(readWithin(child.report, &back, 1, 500)) << "the box call returned";
    EXPECT_NE(findBox(look), 0ul) << "the box was ended";
    Clock::time_point signalled = Clock::now();
    kill(child.pid, GetParam());
    expectTerminationTakesEffect(signalled);
}

INSTANTIATE_TEST_SUITE_P(Signals, BoxTerminated, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// The processes the child's box thread has made so far (Linux's record of a
// thread's children).
std::string childrenOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::string text;
    std::getline(file, text);
    return text;
}

// The signal at any moment from the making of the box's process on: before
// it hands itself over, before its window exists, while it is drawn. Every
// time the box call returns within 2 s and no box is left.
TEST_F(BoxTest, SignalAtAnyMomentAfterTheBoxProcessIsMade)
{
    ASSERT_TRUE(std::ifstream("/proc/self/task/" + std::to_string(getpid()) + "/children").good())
        << "the kernel keeps no record of a thread's children";
    for (int delayUs : {0, 100, 300, 1000, 2000, 4000, 8000, 15000, 30000, 60000}) {
        SCOPED_TRACE("signal " + std::to_string(delayUs) + " us after the box's process was made");
        child = startChild(Plan{});
        ASSERT_GT(child.pid, 0);
        char due;
        ASSERT_TRUE(readWithin(child.report, &due, 1, 10000)) << "the child never came to its box";
        Clock::time_point start = Clock::now();
        while (childrenOf(child.pid).empty() && millisecondsSince(start) < 10000) std::this_thread::yield();
        ASSERT_FALSE(childrenOf(child.pid).empty()) << "no process was made for the box";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        Clock::time_point signalled = Clock::now();
        kill(child.pid, SIGTERM);
        ASSERT_NO_FATAL_FAILURE(expectTerminationTakesEffect(signalled));
    }
}

// The program killed outright while its box is up: the box goes with it.
TEST_F(BoxTest, EndsWithTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startWithBox(Plan{}));
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
    EXPECT_TRUE(boxBecomes(look, false, 2000)) << "the box outlived the program";
}

// No process can be made: the box comes all the same (SDL shows it in the
// program's own process), goes with its OK, and the termination that came
// meanwhile takes effect then.
TEST_F(BoxTest, ComesAndGoesWhenNoProcessCanBeMade)
{
    Plan plan;
    plan.forksRefused = true;
    ASSERT_NO_FATAL_FAILURE(startWithBox(plan));
    kill(child.pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Clock::time_point clicked = Clock::now();
    if (Window box = findBox(look)) clickOk(look, box);
    char back;
    ASSERT_TRUE(readWithin(child.report, &back, 1, 5000)) << "the box call did not return after the box's OK";
    EXPECT_LT(millisecondsSince(clicked), 2000);
    EXPECT_TRUE(boxBecomes(look, false, 1000)) << "the box stayed on the screen";
    Report report = {};
    ASSERT_TRUE(readWithin(child.report, &report, sizeof report, 10000)) << "the child did not report";
    EXPECT_EQ(report.forksRefused, 1) << "the child could still make processes: nothing was tested";
    EXPECT_EQ(report.closeOwed, 1) << "the signal was not handed on after the box";
    std::string printed;
    endChild(child, &printed);
    EXPECT_EQ(printed, std::string(caption) + ": the box after\n");
}

}  // namespace

namespace {

// A display number nobody uses and nobody may take while the test runs:
// its lock file, which X servers honour, names this live process. With
// staleSocket, the socket file a crashed server leaves behind is there too,
// with nobody listening on it.
class UnusedDisplay {
public:
    UnusedDisplay()
    {
        for (int candidate = 700; candidate < 800 && number < 0; ++candidate) {
            std::string lock = "/tmp/.X" + std::to_string(candidate) + "-lock";
            if (access(socketPath(candidate).c_str(), F_OK) == 0) continue;
            int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;
            char text[16];
            int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
            bool written = write(fd, text, static_cast<size_t>(length)) == length;
            close(fd);
            if (!written) {
                unlink(lock.c_str());
                continue;
            }
            number = candidate;
        }
    }
    ~UnusedDisplay()
    {
        if (number < 0) return;
        unlink(socketPath(number).c_str());
        unlink(("/tmp/.X" + std::to_string(number) + "-lock").c_str());
    }
    // Leaves the socket file of a server that crashed.
    bool leaveStaleSocket() const
    {
        mkdir("/tmp/.X11-unix", 01777);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath(number).c_str());
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) close(fd);
        return bound;
    }
    static std::string socketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

    int number = -1;
};

struct FormCase {
    std::string name;
    bool mayListen;
};

// Forms of DISPLAY with D for a display nobody serves and L for a live one.
std::string filled(std::string form, int dead, int live)
{
    for (size_t at; (at = form.find('D')) != std::string::npos;) form.replace(at, 1, std::to_string(dead));
    for (size_t at; (at = form.find('L')) != std::string::npos;) form.replace(at, 1, std::to_string(live));
    return form;
}

void expectForms(const std::vector<FormCase>& cases, int dead, int live)
{
    for (const FormCase& form : cases) {
        std::string name = filled(form.name, dead, live);
        EXPECT_EQ(x11ServerMayListen(name.c_str()), form.mayListen) << "DISPLAY=" << name;
    }
}

// The server counts as gone only where that is certain: on this machine's
// X socket, where nobody listens, whether the server ended (no socket left)
// or crashed (its socket file left). A live server, and every form the
// check does not know, counts as alive.
TEST(ServerCheck, TakesNoLiveServerForADeadOne)
{
    Server live = startServer("640x480x24");
    ASSERT_GE(live.display, 0) << "no Xvfb of our own";
    UnusedDisplay dead;
    ASSERT_GE(dead.number, 0) << "no free display number between 700 and 799";
    const std::vector<FormCase> gone = {
        {":D", false}, {":D.0", false}, {":D.1", false}, {"unix:D", false}, {"unix:D.0", false},
        {"unix/:D", false}, {"unix/unix:D.0", false}, {":0D", false},
    };
    const std::vector<FormCase> alive = {
        {":L", true}, {":L.0", true}, {"unix:L", true}, {"unix/:L.0", true}, {":0L", true},
    };
    // Forms it does not know, on the dead number: a socket path, a host
    // (TCP), protocol prefixes, DECnet, and what xcb would not take.
    const std::vector<FormCase> unknown = {
        {"/tmp/.X11-unix/XD", true}, {"/tmp/.X11-unix/XD:0", true}, {"localhost:D", true},
        {"localhost:D.0", true}, {"127.0.0.1:D.0", true}, {"tcp/localhost:D", true},
        {"inet6/[::1]:D", true}, {"local/:D", true}, {"unix/somehost:D", true}, {"somehost::D", true},
        {"", true}, {":", true}, {":x", true}, {": D", true}, {":+D", true}, {":D.", true},
        {":D.x", true}, {":D:0", true}, {":99999999999999999999", true},
    };
    SCOPED_TRACE("the server ended: no socket left");
    expectForms(gone, dead.number, live.display);
    expectForms(alive, dead.number, live.display);
    expectForms(unknown, dead.number, live.display);
    EXPECT_TRUE(x11ServerMayListen(nullptr));
    {
        SCOPED_TRACE("the server crashed: its socket file left, nobody listening");
        ASSERT_TRUE(dead.leaveStaleSocket());
        expectForms(gone, dead.number, live.display);
        expectForms(unknown, dead.number, live.display);
    }
    kill(live.pid, SIGTERM);
    waitpid(live.pid, nullptr, 0);
}

// A server that listens on TCP alone (here: anything listening on port
// 6000 + N of localhost, where xcb turns for `:N` when no X socket takes the
// connection) lives, whatever it answers the probe. Only the form that
// names the unix protocol is never tried there.
TEST(ServerCheck, TakesNoTcpOnlyServerForADeadOne)
{
    UnusedDisplay dead;
    ASSERT_GE(dead.number, 0) << "no free display number between 700 and 799";
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + dead.number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << "port " << 6000 + dead.number << " is taken";
    ASSERT_EQ(listen(listener, 8), 0);
    const std::vector<FormCase> forms = {
        {":D", true}, {":D.0", true}, {"unix:D", true}, {"unix:D.0", true}, {"unix/:D", false}, {"unix/unix:D.0", false},
    };
    expectForms(forms, dead.number, -1);
    close(listener);
    SCOPED_TRACE("the TCP server gone too");
    EXPECT_FALSE(x11ServerMayListen((":" + std::to_string(dead.number)).c_str()));
}

// No descriptor left to ask with: nothing is certain.
TEST(ServerCheck, CountsAServerAsAliveWhenItCannotAsk)
{
    UnusedDisplay dead;
    ASSERT_GE(dead.number, 0) << "no free display number between 700 and 799";
    const std::string name = ":" + std::to_string(dead.number);
    ASSERT_FALSE(x11ServerMayListen(name.c_str()));
    pid_t child = fork();
    if (child == 0) {
        int next = dup(0);  // the lowest free descriptor: none beyond it
        const rlimit limit = {static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        if (next < 0 || close(next) != 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
        if (dup(0) >= 0) _exit(4);
        _exit(x11ServerMayListen(name.c_str()) ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the descriptor limit could not be set";
    EXPECT_NE(WEXITSTATUS(status), 4) << "a descriptor was still free";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a server it could not ask about was taken for gone";
}

}  // namespace
