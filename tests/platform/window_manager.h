// What the SDL backend's tests on a screen of their own share: a window
// manager on it, which makes a full-screen window cover the screen (without
// one the X window keeps its size when SDL makes it full screen).
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <X11/Xlib.h>

// Starts openbox and waits up to 5 s for it to manage the screen: its
// process id, or minus that when it never did (-1: none started).
inline pid_t startWindowManager(Display* display)
{
    pid_t pid = fork();
    if (pid == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int tries = 0; pid > 0 && tries < 100; ++tries) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &value);
        if (value) XFree(value);
        if (count > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -pid;
}
