// The life of a run on the scripted platform with the real shell and a real
// GL context: starting, running, closing; the loop's order of messages and
// frames; the cases of windowProc.
#include <GL/gl.h>

#include "shell_fixture.h"

namespace {

// Fixture for tests that play a whole run through runSkavo. A test sets scripted.idleHook, which
// receives the number of paints so far and posts messages at a chosen point. Once the run has
// returned, the test reads the platform's ordered call record and its tallies. The hooks capture
// nothing, so values they read in mid-run go into static variables.
class Lifecycle : public testing::Test {
protected:
    void SetUp() override
    {
        resetShell();
        // The assertions in this helper return only from the helper, but a fatal failure during
        // SetUp makes googletest skip the test body, so no run starts without a GL context or the
        // data folder.
        prepareForRendering();
    }
};

uint32_t swaps()
{
    return scripted.tally[callSwapBuffers];
}

// Positions in the ordered record of the n-th dispatch of a message.
int dispatchPosition(uint32_t message, int nth = 0)
{
    for (uint32_t i = 0; i < scripted.callCount; ++i) {
        const ScriptedCall& call = scripted.calls[i];
        // The decrement stands last in the condition, so only matching dispatches use up nth. With
        // nth 1 the first match compares 1 and leaves 0, and the second match returns.
        if (call.call == callDispatchMessage && call.a == static_cast<intptr_t>(message) && nth-- == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both ends are left out: from 3 and to 6 looks at positions 4 and 5. If to is not beyond from + 1
// the result is 0, so a count of 0 says something only when both positions were found.
int countBetween(PlatformCall kind, int from, int to)
{
    int count = 0;
    for (int i = from + 1; i < to; ++i) count += scripted.calls[i].call == kind;
    return count;
}

TEST_F(Lifecycle, APaintBeforeReadyDoesNothingAndTheFirstFrameFollowsAtOnce)
{
    static uint32_t swapsBeforeLoop;
    static uint32_t updatesBeforeLoop;
    scripted.idleHook = [](uint32_t paints) {
        // The call with 0 paints comes when start-up is over and the loop has not drawn yet, so
        // these values cover start-up alone.
        if (paints == 0) {
            swapsBeforeLoop = swaps();
            updatesBeforeLoop = scripted.tally[callUpdateWindow];
        }
        if (paints == 3) scriptedPostMessage(msgClose, 0, 0);
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);
    EXPECT_EQ(updatesBeforeLoop, 1u);  // its paint came while starting
    EXPECT_EQ(swapsBeforeLoop, 0u);    // and drew nothing
    EXPECT_EQ(swaps(), 3u);            // one frame per paint of the loop
    EXPECT_EQ(dispatchedMessages().front(), msgPaint);
}

TEST_F(Lifecycle, EveryWaitingMessageIsHandledBeforeTheNextFrame)
{
    scripted.idleHook = [](uint32_t paints) {
        // All four messages are queued together after the first frame. They mix kinds that
        // windowProc answers itself with one, the middle button, that it passes to the default
        // handling.
        if (paints == 1) {
            scriptedPostMessage(msgSize, 0, 0);
            scriptedPostMessage(msgMButtonDown, 0, 0);
            scriptedPostMessage(msgKeyDown, vkF1, 1);
            scriptedPostMessage(msgKeyUp, vkF1, 1);
        }
        if (paints == 2) scriptedPostMessage(msgClose, 0, 0);
    };
    runSkavo(platformInstance());

    const std::vector<uint32_t> expected = {msgPaint, msgSize, msgMButtonDown, msgKeyDown, msgKeyUp, msgPaint, msgClose};
    EXPECT_EQ(dispatchedMessages(), expected);
    int firstPaint = dispatchPosition(msgPaint, 0);
    int keyUp = dispatchPosition(msgKeyUp);
    int secondPaint = dispatchPosition(msgPaint, 1);
    // A frame's swap is recorded after the dispatch of its paint, because it happens inside that
    // dispatch. The first frame therefore falls in this span, and the second only after
    // secondPaint.
    EXPECT_EQ(countBetween(callSwapBuffers, firstPaint, keyUp), 1);  // the first frame only
    EXPECT_EQ(countBetween(callSwapBuffers, keyUp, secondPaint), 0);
    EXPECT_EQ(swaps(), 2u);
}

TEST_F(Lifecycle, TheCloseSequenceReleasesEverythingInOrderOnceAndTheLoopReturnsZero)
{
    scripted.idleHook = [](uint32_t paints) {
        if (paints == 2) {
            scriptedPostMessage(msgClose, 0, 0);
            scriptedPostMessage(msgClose, 0, 0);  // the second finds quitting set
        }
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    EXPECT_EQ(quitting, 1);
    EXPECT_EQ(exhaustPool, nullptr);
    EXPECT_EQ(shotPool, nullptr);
    EXPECT_EQ(flarePool, nullptr);
    EXPECT_EQ(cloudField, nullptr);
    EXPECT_EQ(cloudCellList, nullptr);

    int close = dispatchPosition(msgClose, 0);
    ASSERT_GE(close, 0);
    // The second request was really dispatched, so the counts of one further down do not come from
    // a message left in the queue.
    EXPECT_GE(dispatchPosition(msgClose, 1), 0);
    int restore = -1;
    for (int i = 0; i < scripted.modeChangeCount; ++i) {
        // A change without a mode gives back the stored one. Here the calls are test, change and
        // restore, so i is 2. If none were found, restore would stay -1 and the comparison with
        // close would fail.
        if (!scripted.modeChanges[i].hasMode) restore = scriptedFindCall(callChangeDisplayMode, i);
    }
    // Index 1 is the second make-current call. The first, during start-up, made the context
    // current; this one passes 0 to let it go, which has to come before the context is deleted.
    int makeNone = scriptedFindCall(callMakeCurrent, 1);
    int remove = scriptedFindCall(callDeleteContext, 0);
    int release = scriptedFindCall(callReleaseDC, 0);
    int quit = scriptedFindCall(callPostQuitMessage, 0);
    EXPECT_LT(close, restore);
    EXPECT_LT(restore, makeNone);
    EXPECT_EQ(scripted.calls[makeNone].a, 0);
    EXPECT_LT(makeNone, remove);
    EXPECT_LT(remove, release);
    EXPECT_LT(release, quit);
    EXPECT_EQ(scripted.calls[quit].a, 0);

    // Released once, although two close requests came.
    EXPECT_EQ(scripted.tally[callDeleteContext], 1u);
    EXPECT_EQ(scripted.tally[callReleaseDC], 1u);
    EXPECT_EQ(scripted.tally[callPostQuitMessage], 1u);
    EXPECT_EQ(scripted.tally[callChangeDisplayMode], 3u);  // test, change, one restore
    EXPECT_EQ(scripted.contextsAlive, 0);
    EXPECT_EQ(scripted.dcHeld, 0);
    EXPECT_EQ(scripted.fullscreenModeInForce, 0);
    // The window is not destroyed: it goes with the process.
    EXPECT_EQ(scripted.windowAlive, 1);
    // The platform's default answer to a close request is to destroy the window, so the message
    // must not get that far.
    EXPECT_EQ(defaultHandled(msgClose), 0);
}

TEST_F(Lifecycle, AfterClosingPaintsDoNothing)
{
    scripted.idleHook = [](uint32_t paints) {
        if (paints == 1) scriptedPostMessage(msgClose, 0, 0);
    };
    runSkavo(platformInstance());
    uint32_t framesDrawn = swaps();
    uint32_t clockReads = scripted.tally[callMilliseconds];

    // ready is still 1 after a run has closed, so it cannot be what holds these paints back. The
    // pools are already freed by now, and a frame would have nothing to work on.
    EXPECT_EQ(windowProc(scriptedWindow(), msgPaint, 0, 0), 1);
    EXPECT_EQ(windowProc(scriptedWindow(), msgPaint, 0, 0), 1);
    EXPECT_EQ(swaps(), framesDrawn);
    EXPECT_EQ(scripted.tally[callMilliseconds], clockReads);  // no simulation update either
    EXPECT_EQ(defaultHandled(msgPaint), 0);
}

TEST_F(Lifecycle, EscapeClosesInsideItsKeyEventAndNoFrameFollows)
{
    scripted.idleHook = [](uint32_t paints) {
        if (paints == 2) scriptedPostMessage(msgKeyDown, vkEscape, 1);
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    int key = dispatchPosition(msgKeyDown);
    int closing = scriptedFindCall(callPostQuitMessage, 0);
    ASSERT_GE(key, 0);
    EXPECT_GT(closing, key);
    // If Escape merely posted a close message, that message's dispatch would lie between these two
    // positions. A count of 0 shows the close sequence ran within the key handling itself.
    EXPECT_EQ(countBetween(callDispatchMessage, key, closing), 0);  // inside the key event
    EXPECT_EQ(countBetween(callSwapBuffers, key, static_cast<int>(scripted.callCount)), 0);
    EXPECT_EQ(swaps(), 2u);
    EXPECT_EQ(quitting, 1);
}

TEST_F(Lifecycle, ASizeMessageChangesNeitherViewportNorProjection)
{
    static GLint viewportBefore[4];
    static GLint viewportAfter[4];
    static GLfloat projectionBefore[16];
    static GLfloat projectionAfter[16];
    static intptr_t sizeResult;
    scripted.idleHook = [](uint32_t paints) {
        if (paints != 2) return;
        glGetIntegerv(GL_VIEWPORT, viewportBefore);
        glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
        // The size is packed as height in the high word and width in the low word, here 320 x 240.
        // Calling windowProc directly keeps any frame from coming between the two readings.
        sizeResult = windowProc(scriptedWindow(), msgSize, 0, (240 << 16) | 320);
        glGetIntegerv(GL_VIEWPORT, viewportAfter);
        glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
        scriptedPostMessage(msgClose, 0, 0);
    };
    runSkavo(platformInstance());

    EXPECT_EQ(sizeResult, 1);
    EXPECT_EQ(std::memcmp(viewportBefore, viewportAfter, sizeof viewportBefore), 0);
    // The static arrays start as zeros and would compare equal even if the hook never got here.
    // The width of 800 rules that out, and also shows that 320 was not taken over.
    EXPECT_EQ(viewportAfter[2], 800);
    EXPECT_EQ(std::memcmp(projectionBefore, projectionAfter, sizeof projectionBefore), 0);
    EXPECT_NE(projectionAfter[0], 0.0f);  // a perspective was set at all
    EXPECT_EQ(defaultHandled(msgSize), 0);
}

TEST_F(Lifecycle, AnUnknownModeTestResultStillRunsFrames)
{
    // This is none of the results that the failure tests expect a box for. Start-up goes on in the
    // current mode, so no full-screen change may appear in the record.
    scripted.modeTestResult = 5;
    scripted.idleHook = [](uint32_t paints) {
        if (paints == 2) scriptedPostMessage(msgClose, 0, 0);
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(swaps(), 2u);
    for (int i = 0; i < scripted.modeChangeCount; ++i) EXPECT_NE(scripted.modeChanges[i].flags, cdsFullscreen);
}

// The loop itself, with no start-up around it.
class MessageLoop : public testing::Test {
protected:
    // No GL context is prepared, since these tests draw no frame.
    void SetUp() override { resetShell(); }
};

TEST_F(MessageLoop, ReturnsZeroAtOnceWhenClosingHasBegun)
{
    // The flag is checked before the queue is looked at, so the waiting size message is never
    // fetched.
    quitting = 1;
    scriptedPostMessage(msgSize, 0, 0);
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(scripted.tally[callPeekMessage], 0u);
    EXPECT_EQ(scripted.tally[callDispatchMessage], 0u);
}

TEST_F(MessageLoop, DispatchesWhatWaitsThenEndsOnTheQuitMessage)
{
    scriptedPostMessage(msgMButtonDown, 0, 0);
    scriptedPostMessage(msgMButtonUp, 0, 0);
    // quitting stays 0 in this test, so the quit message alone ends the loop. It is not dispatched
    // itself, which is why the tallies are 2 and not 3.
    platformPostQuitMessage(0);
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(scripted.tally[callDispatchMessage], 2u);
    EXPECT_EQ(scripted.tally[callTranslateMessage], 2u);
}

// With nothing waiting (here no window, so no paint either) the loop asks
// get-message, which sleeps until something comes, instead of looking at the
// empty queue again and again.
TEST_F(MessageLoop, WaitsInGetMessageWhenNothingWaits)
{
    // Setting the flag from the hook is what lets the loop end, as no message ever arrives.
    scripted.idleHook = [](uint32_t) { quitting = 1; };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(scripted.tally[callGetMessage], 1u);
    EXPECT_EQ(scripted.tally[callDispatchMessage], 0u);
}

// windowProc's own answers, outside any run.
class WindowProcCases : public testing::Test {
protected:
    void SetUp() override { resetShell(); }
};

TEST_F(WindowProcCases, MessagesItDoesNotOwnGoToTheDefaultHandling)
{
    const uint32_t unowned[] = {msgChar, msgSysKeyDown, msgSysKeyUp, msgMButtonDown, msgMButtonUp,
                                msgLButtonDoubleClick, msgDestroy, 0x0400, 0xC123};
    for (uint32_t message : unowned) {
        // A fresh record for each message makes the tally of 1 and the call at index 0 belong to
        // this message alone.
        scriptedReset();
        EXPECT_EQ(windowProc(nullptr, message, 77, 0), 0) << message;
        // This has to stop the test on failure, because the next lines use the found position as
        // an index into the record.
        ASSERT_EQ(scripted.tally[callDefWindowProc], 1u) << message;
        EXPECT_EQ(scripted.calls[scriptedFindCall(callDefWindowProc, 0)].a, static_cast<intptr_t>(message));
        EXPECT_EQ(scripted.calls[scriptedFindCall(callDefWindowProc, 0)].b, 77);
    }
}

TEST_F(WindowProcCases, ItsOwnMessagesReturnOneAndNeverReachTheDefault)
{
    // Not ready: the paint does nothing. The cursor sits at the look centre.
    const uint32_t owned[] = {msgSize, msgPaint, msgKeyDown, msgKeyUp, msgMouseMove,
                              msgLButtonDown, msgLButtonUp, msgRButtonDown, msgRButtonUp};
    for (uint32_t message : owned) EXPECT_EQ(windowProc(nullptr, message, vkF1 + 1, 0), 1) << message;
    // The record is not reset inside the loop, so these zeros hold for all nine messages together.
    EXPECT_EQ(scripted.tally[callDefWindowProc], 0u);
    EXPECT_EQ(scripted.tally[callSwapBuffers], 0u);
}

TEST_F(WindowProcCases, AKeyCodeBeyondTheTableIsDropped)
{
    // Each code would slip through a different mistake: vkA + 256 becomes vkA when cut to eight
    // bits, and the largest value becomes -1 as a signed int, which passes a check of the upper
    // bound only.
    for (uintptr_t code : {uintptr_t(256), uintptr_t(vkA + 256), ~uintptr_t(0)}) {
        windowProc(nullptr, msgKeyDown, code, 0);
        windowProc(nullptr, msgKeyUp, code, 0);
    }
    // The key-up calls above would clear an entry set by mistake. This last key-down has no key-up
    // after it, so a wrong write would still show in the table.
    windowProc(nullptr, msgKeyDown, vkA + 256, 0);
    for (int key = 0; key < keyCount; ++key) EXPECT_EQ(keyDown[key], 0) << key;
}

}  // namespace
