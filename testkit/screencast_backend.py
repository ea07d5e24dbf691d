#!/usr/bin/python3
"""A stand-in ScreenCast portal backend for tests, on the session bus.

  screencast_backend.py BUS_NAME ANSWER [KWIN_SCREENCAST]

The real xdg-desktop-portal frontend forwards the program's requests here. Each session is
served from mutter's own screen cast API, or with KWIN_SCREENCAST (the path of the tests'
kwin_screencast client) from KWin's: one stream per monitor, with the cursor as metadata. Over
KWin the streams are described as KDE's portal 5.27 describes them: their size in the
monitor's own pixels, and no position.
ANSWER is what the user would have chosen:
  allow        start the session
  refuse       answer Start with "cancelled" (response 1)
  no-metadata  offer only the hidden and embedded cursor modes, as wlroots portals do
  hold         leave Start unanswered, as a user who has not chosen yet, until a test calls
               org.colvexa.test.ScreenCastControl.Allow
and after a comma any of these, as other portals and users do:
  no-position  leave out each stream's position (KDE's portal before Plasma 6.6)
  no-size      leave out each stream's size
  first-only   share the first monitor alone, as a user who picks one

A test can also close every open session, as a desktop does when the user revokes the sharing:
call org.colvexa.test.ScreenCastControl.CloseSessions on /org/colvexa/test.
"""

import sys
import uuid

from gi.repository import Gio, GLib

BUS_NAME = sys.argv[1]
ANSWER, *QUIRKS = sys.argv[2].split(",")
KWIN_SCREENCAST = sys.argv[3] if len(sys.argv) > 3 else None

IFACE_XML = """
<node>
  <interface name="org.freedesktop.impl.portal.ScreenCast">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="SelectSources">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="AvailableSourceTypes" type="u" access="read"/>
    <property name="AvailableCursorModes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.colvexa.test.ScreenCastControl">
    <method name="CloseSessions"/>
    <method name="Allow"/>
    <method name="Log">
      <arg type="s" name="text" direction="out"/>
    </method>
  </interface>
</node>
"""

NODE = Gio.DBusNodeInfo.new_for_xml(IFACE_XML)
SCREEN_CAST, SESSION, CONTROL = NODE.interfaces
MONITOR, WINDOW = 1, 2
HIDDEN, EMBEDDED, METADATA = 1, 2, 4

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
sessions = {}  # portal session handle -> Session
log = []
held = []  # (invocation, session) of Start calls left unanswered


def mutter(path, iface, method, args, reply="()"):
    """A call to mutter's API; iface is "ScreenCast.Session" for org.gnome.Mutter.ScreenCast."""
    name = "org.gnome.Mutter." + iface.split(".")[0]
    return bus.call_sync(name, path, "org.gnome.Mutter." + iface, method, args,
                         GLib.VariantType(reply), Gio.DBusCallFlags.NONE, -1, None)


def monitors():
    """The connectors of the monitors, in mutter's order."""
    state = mutter("/org/gnome/Mutter/DisplayConfig", "DisplayConfig", "GetCurrentState", None,
                   "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})")
    connectors = [connector for (connector, _, _, _), _, _ in state.unpack()[1]]
    return connectors[:1] if "first-only" in QUIRKS else connectors


class Session:
    def __init__(self, handle):
        self.handle = handle
        self.mutter_session = None
        self.kwin = None
        self.registration = bus.register_object(handle, SESSION, self.on_call, None, None)

    def on_call(self, connection, sender, path, iface, method, params, invocation):
        if method == "Close":
            self.close(False)
            invocation.return_value(None)

    def start(self):
        return self.start_kwin() if KWIN_SCREENCAST else self.start_mutter()

    def start_kwin(self):
        self.kwin = Gio.Subprocess.new(
            [KWIN_SCREENCAST], Gio.SubprocessFlags.STDIN_PIPE | Gio.SubprocessFlags.STDOUT_PIPE)
        lines = Gio.DataInputStream.new(self.kwin.get_stdout_pipe())
        result = []
        while True:
            line, _ = lines.read_line_utf8(None)
            if line is None or line == "closed":
                raise RuntimeError("KWin gave no screen cast")
            if line == "ready":
                break
            node, _, _, _, _, width, height = (int(v) for v in line.split())
            result.append((node, {"size": GLib.Variant("(ii)", (width, height)),
                                  "source_type": GLib.Variant("u", MONITOR)}))

        def ended(stream, task):
            line, _ = stream.read_line_finish_utf8(task)
            if line == "closed":
                self.close(True)

        lines.read_line_async(GLib.PRIORITY_DEFAULT, None, ended)
        return result[:1] if "first-only" in QUIRKS else result

    def start_mutter(self):
        path = mutter("/org/gnome/Mutter/ScreenCast", "ScreenCast", "CreateSession",
                      GLib.Variant("(a{sv})", ({},)), "(o)").unpack()[0]
        self.mutter_session = path
        bus.signal_subscribe("org.gnome.Mutter.ScreenCast", "org.gnome.Mutter.ScreenCast.Session",
                             "Closed", path, None, Gio.DBusSignalFlags.NONE,
                             lambda *a: self.close(True))
        streams = []
        pending = {}  # mutter's stream path -> PipeWire node id, once announced
        for connector in monitors():
            stream = mutter(path, "ScreenCast.Session", "RecordMonitor",
                            GLib.Variant("(sa{sv})", (connector, {
                                "cursor-mode": GLib.Variant("u", 2)})), "(o)").unpack()[0]
            # Where the monitor lies, in the layout's units, as GNOME's own portal reads it.
            parameters = bus.call_sync(
                "org.gnome.Mutter.ScreenCast", stream, "org.freedesktop.DBus.Properties", "Get",
                GLib.Variant("(ss)", ("org.gnome.Mutter.ScreenCast.Stream", "Parameters")),
                GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
            entry = {"source_type": GLib.Variant("u", MONITOR)}
            if "no-position" not in QUIRKS:
                entry["position"] = GLib.Variant("(ii)", parameters["position"])
            if "no-size" not in QUIRKS:
                entry["size"] = GLib.Variant("(ii)", parameters["size"])
            streams.append(entry)

            def added(conn, sender, obj, iface, signal, params, stream=stream):
                pending[stream] = params.unpack()[0]

            bus.signal_subscribe("org.gnome.Mutter.ScreenCast",
                                 "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                 stream, None, Gio.DBusSignalFlags.NONE, added)
            pending[stream] = None
            entry["_path"] = stream
        mutter(path, "ScreenCast.Session", "Start", None)
        context = GLib.MainContext.default()
        deadline = GLib.get_monotonic_time() + 20 * 1000000
        while any(v is None for v in pending.values()):
            if GLib.get_monotonic_time() > deadline:
                raise RuntimeError("mutter gave no PipeWire stream")
            context.iteration(True)
        result = []
        for entry in streams:
            node = pending[entry.pop("_path")]
            result.append((node, entry))
        return result

    def close(self, tell):
        if self.handle not in sessions:
            return
        del sessions[self.handle]
        if self.kwin:
            self.kwin.get_stdin_pipe().close(None)
            self.kwin.wait(None)
        if self.mutter_session:
            try:
                mutter(self.mutter_session, "ScreenCast.Session", "Stop", None)
            except GLib.Error:
                pass
        if tell:
            bus.emit_signal(None, self.handle, "org.freedesktop.impl.portal.Session", "Closed",
                            None)
        bus.unregister_object(self.registration)
        log.append("closed " + self.handle)


def on_screen_cast(connection, sender, path, iface, method, params, invocation):
    args = params.unpack()
    log.append(method + " " + repr(args[-1]))
    if method == "CreateSession":
        sessions[args[1]] = Session(args[1])
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {
            "session_id": GLib.Variant("s", args[1])})))
    elif method == "SelectSources":
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
    elif method == "Start":
        log.append("parent " + args[3])
        session = sessions.get(args[1])
        if ANSWER == "refuse" or session is None:
            invocation.return_value(GLib.Variant("(ua{sv})", (1, {})))
            return
        if ANSWER == "hold":
            held.append((invocation, session))
            return
        answer_start(invocation, session)


def answer_start(invocation, session):
    streams = session.start()
    invocation.return_value(GLib.Variant("(ua{sv})", (0, {
        "streams": GLib.Variant("a(ua{sv})", streams),
        "persist_mode": GLib.Variant("u", 1),
        # Restore tokens must be UUIDs; the frontend replaces this with one of its own.
        "restore_data": GLib.Variant("(suv)", ("colvexa-test", 1, GLib.Variant(
            "s", str(uuid.uuid4())))),
    })))


def screen_cast_property(connection, sender, path, iface, name):
    if name == "AvailableSourceTypes":
        return GLib.Variant("u", MONITOR | WINDOW)
    if name == "AvailableCursorModes":
        modes = HIDDEN | EMBEDDED
        return GLib.Variant("u", modes if ANSWER == "no-metadata" else modes | METADATA)
    return GLib.Variant("u", 4)


def on_control(connection, sender, path, iface, method, params, invocation):
    if method == "CloseSessions":
        for session in list(sessions.values()):
            session.close(True)
        invocation.return_value(None)
    elif method == "Allow":
        while held:
            answer_start(*held.pop(0))
        invocation.return_value(None)
    else:
        invocation.return_value(GLib.Variant("(s)", ("\n".join(log),)))


bus.register_object("/org/freedesktop/portal/desktop", SCREEN_CAST, on_screen_cast,
                    screen_cast_property, None)
bus.register_object("/org/colvexa/test", CONTROL, on_control, None, None)
Gio.bus_own_name_on_connection(bus, BUS_NAME, Gio.BusNameOwnerFlags.NONE, None, None)
GLib.MainLoop().run()
