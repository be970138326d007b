#!/usr/bin/python3
"""Input to and pictures of a mutter session, through mutter's own D-Bus
interfaces: a remote-desktop session for the pointer and keys, and screen
casts of the monitor, photographed through PipeWire.

Run inside the session's D-Bus (and with its PipeWire running). Mutter ends
a session when its caller leaves the bus, so this stays, and obeys
one command a line on standard input, answering each with "ok" or
"error: WHY" on standard output:

  move DX DY      relative pointer motion, as a real mouse sends it
  key CODE        press and release of a key, by its Linux input code
                  (Escape 1); mutter's key-by-keysym call reached no window
  shot FILE       one frame of the monitor as a PNG
  mode            the monitor's current mode, answered "ok WIDTHxHEIGHT"

It prints "ready" once the remote-desktop session runs.
"""
import json
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

REMOTE = "org.gnome.Mutter.RemoteDesktop"
CAST = "org.gnome.Mutter.ScreenCast"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, interface, method, arguments=None):
    # Mutter can stall for several seconds while the program under test
    # keeps Xwayland busy (the old pointer warping did): a generous timeout.
    return bus.call_sync(name, path, interface, method, arguments, None,
                         Gio.DBusCallFlags.NONE, 30000, None).unpack()


def wait_for_names(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames")[0]
        if REMOTE in names and CAST in names:
            return True
        time.sleep(0.1)
    return False


def start_remote_desktop():
    """The remote-desktop session, started."""
    remote = call(REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession")[0]
    call(REMOTE, remote, REMOTE + ".Session", "Start")
    return remote


def start_cast():
    """A screen cast of the monitor, started: its session and the PipeWire
    node its frames come from. Each capture has a cast of its own, so that
    it never joins a stream that another one left."""
    cast = call(CAST, "/org/gnome/Mutter/ScreenCast", CAST, "CreateSession",
                GLib.Variant("(a{sv})", ({},)))[0]
    stream = call(CAST, cast, CAST + ".Session", "RecordMonitor",
                  GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 0)})))[0]
    node = []
    loop = GLib.MainLoop()

    def added(_connection, _sender, _path, _interface, _signal, parameters):
        node.append(parameters.unpack()[0])
        loop.quit()

    subscription = bus.signal_subscribe(CAST, CAST + ".Stream", "PipeWireStreamAdded", stream, None,
                                        Gio.DBusSignalFlags.NONE, added)
    call(CAST, cast, CAST + ".Session", "Start")
    timeout = GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    if node:
        GLib.source_remove(timeout)
    bus.signal_unsubscribe(subscription)
    if not node:
        raise RuntimeError("the screen cast named no PipeWire stream within 10 s")
    return cast, node[0]


def port_pair(cast_node, capture_pid):
    """The ids of the cast node's output port and of the capture process's
    input port, as PipeWire lists them; None where one is missing yet. By
    id, not by name: a stopped cast's port can linger under the same name."""
    listing = subprocess.run(["pw-dump"], capture_output=True, text=True, timeout=5)
    objects = json.loads(listing.stdout or "[]")
    def props(item):
        return (item.get("info") or {}).get("props") or {}

    clients = {item["id"] for item in objects if item.get("type", "").endswith(":Client")
               and str(props(item).get("application.process.id")) == str(capture_pid)}
    capture_nodes = {item["id"] for item in objects if item.get("type", "").endswith(":Node")
                     and props(item).get("client.id") in clients}
    output = capture = None
    for item in objects:
        if not item.get("type", "").endswith(":Port"):
            continue
        node, direction = props(item).get("node.id"), props(item).get("port.direction")
        if node == cast_node and direction == "out":
            output = item["id"]
        elif node in capture_nodes and direction == "in":
            capture = item["id"]
    return output, capture


def shoot(path):
    """One frame of the monitor as a PNG. Now and then (about one capture in
    ten while the program drew) a cast delivers no frame at all, where the
    next one does at once: so up to three tries."""
    for attempt in range(3):
        try:
            return capture_once(path)
        except RuntimeError:
            if attempt == 2:
                raise


def capture_once(path):
    """One frame from a cast of its own. With no session manager to link
    streams, the capture's input is linked to the cast's output here."""
    cast, node = start_cast()
    capture = subprocess.Popen(
        ["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node, "num-buffers=1",
         "!", "videoconvert", "!", "pngenc", "compression-level=1", "!", "filesink", "location=" + path],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        # While the program draws, mutter and it share the machine's cores:
        # a capture took 1 to 7 s on a busy 2-core machine.
        end = time.monotonic() + 10
        linked = False
        while time.monotonic() < end and capture.poll() is None:
            if not linked:
                output, capture_port = port_pair(node, capture.pid)
                if output is not None and capture_port is not None:
                    linked = subprocess.run(["pw-link", str(output), str(capture_port)], capture_output=True,
                                            timeout=5).returncode == 0
            time.sleep(0.05)
        if capture.poll() is None:
            capture.kill()
            raise RuntimeError("no frame from the screen cast within 10 s (linked: %s; %s)"
                               % (linked, capture.communicate()[1].strip()[-300:]))
        if capture.returncode != 0:
            raise RuntimeError("gst-launch-1.0 failed: " + capture.stderr.read().strip())
    finally:
        if capture.poll() is None:
            capture.kill()
            capture.wait()
        call(CAST, cast, CAST + ".Session", "Stop")


def current_mode():
    """The current mode of the first monitor, as WIDTHxHEIGHT."""
    monitors = call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                    "org.gnome.Mutter.DisplayConfig", "GetCurrentState")[1]
    for mode in monitors[0][1]:
        if mode[6].get("is-current"):
            return "%dx%d" % (mode[1], mode[2])
    return "none"


def main():
    if not wait_for_names(20):
        print("error: mutter offers no remote desktop or screen cast on the session bus", flush=True)
        return 1
    remote = start_remote_desktop()
    session = REMOTE + ".Session"
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "move":
                call(REMOTE, remote, session, "NotifyPointerMotionRelative",
                     GLib.Variant("(dd)", (float(words[1]), float(words[2]))))
            elif words[0] == "key":
                code = int(words[1], 0)
                call(REMOTE, remote, session, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, True)))
                time.sleep(0.05)
                call(REMOTE, remote, session, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, False)))
            elif words[0] == "shot":
                shoot(words[1])
            elif words[0] == "mode":
                print("ok", current_mode(), flush=True)
                continue
            else:
                raise RuntimeError("no such command: " + words[0])
            print("ok", flush=True)
        except (GLib.Error, RuntimeError, IndexError, ValueError, subprocess.SubprocessError) as error:
            print("error:", str(error).replace("\n", " "), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
