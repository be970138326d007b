// A timeline flown through the program's own shell on the scripted
// platform: its events posted as window messages at their frames.
#include "tools/common/replay.h"

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "sim/craft.h"

namespace {

// Takes every waiting message through the loop's own steps until the queue
// is dry (the platform then offers a paint, which is left to the frame
// clock). Returns false once the quit message has been taken.
bool dispatchWaiting()
{
    PlatformMessage message;
    while (platformPeekMessage()) {
        if (!platformGetMessage(&message)) return false;
        if (message.message == msgPaint) return true;
        platformTranslateMessage(&message);
        platformDispatchMessage(&message);
    }
    return true;
}

void post(const TimelineEvent& event)
{
    switch (event.kind) {
    case EventKind::keyDown: scriptedPostMessage(msgKeyDown, event.keyCode, 0); break;
    case EventKind::keyUp: scriptedPostMessage(msgKeyUp, event.keyCode, 0); break;
    case EventKind::leftDown: scriptedPostMessage(msgLButtonDown, 0, 0); break;
    case EventKind::leftUp: scriptedPostMessage(msgLButtonUp, 0, 0); break;
    case EventKind::rightDown: scriptedPostMessage(msgRButtonDown, 0, 0); break;
    case EventKind::rightUp: scriptedPostMessage(msgRButtonUp, 0, 0); break;
    case EventKind::move:
        scripted.cursorX = lookCentreX + event.dx;
        scripted.cursorY = lookCentreY + event.dy;
        scriptedPostMessage(msgMouseMove, 0, 0);
        break;
    }
}

}  // namespace

bool openReplayWindow(const Timeline& timeline)
{
    scriptedReset();
    scripted.clockMs = timeline.startMs;
    if (timeline.recorded) startRecordingReplay(timeline.recording);
    return createMainWindow(platformInstance(), displaySettings.title) != 0;
}

bool flyTimeline(const Timeline& timeline, FrameHook afterUpdate)
{
    if (timeline.recorded) return flyRecording(timeline.recording, afterUpdate);
    size_t next = 0;
    for (uint64_t t = timeline.startMs; t <= timeline.endMs; t += timeline.periodMs) {
        uint32_t frameMs = static_cast<uint32_t>(t);
        for (; next < timeline.events.size() && timeline.events[next].timeMs <= frameMs; ++next) {
            scripted.clockMs = timeline.events[next].timeMs;
            post(timeline.events[next]);
            if (!dispatchWaiting()) return true;
        }
        scripted.clockMs = frameMs;
        if (!ready || quitting) return true;
        updateSimulation();
        if (!afterUpdate(frameMs)) return false;
    }
    return true;
}
