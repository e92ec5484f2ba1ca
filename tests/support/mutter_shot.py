#!/usr/bin/python3
"""What a GNOME session's own tools see of its screen, for the tests that run mutter headless.

  mutter_shot.py shot FILE.png   one frame of the first monitor through mutter's ScreenCast and
                                 PipeWire, taken with GStreamer's pipewiresrc, alpha kept
  mutter_shot.py scale N         the first monitor at scale N through mutter's DisplayConfig
  mutter_shot.py click X Y       a left click at X,Y of the first monitor's frame (as shot takes
                                 it), with a pointer of mutter's RemoteDesktop, as a mouse makes it

Runs on the session bus of DBUS_SESSION_BUS_ADDRESS; exit status 0 when done.
"""

import subprocess
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MUTTER = 'org.gnome.Mutter'


def display_config(bus):
    return dbus.Interface(bus.get_object(MUTTER + '.DisplayConfig', '/org/gnome/Mutter/DisplayConfig'),
                          MUTTER + '.DisplayConfig')


def first_monitor(config):
    serial, monitors, _logical, _properties = config.GetCurrentState()
    connector = monitors[0][0][0]
    modes = monitors[0][1]
    current = next((mode for mode in modes if mode[6].get('is-current')), modes[0])
    return serial, connector, current


def set_scale(bus, scale):
    config = display_config(bus)
    serial, connector, mode = first_monitor(config)
    if scale not in [float(s) for s in mode[5]]:
        print('scale %g is not offered: %s' % (scale, list(mode[5])), file=sys.stderr)
        return 1
    logical = [(dbus.Int32(0), dbus.Int32(0), dbus.Double(scale), dbus.UInt32(0), True,
                [(connector, mode[0], dbus.Dictionary({}, signature='sv'))])]
    # 1: temporary, as a test wants it.
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1), logical, dbus.Dictionary({}, signature='sv'))
    return 0


def screen_cast(bus):
    return dbus.Interface(bus.get_object(MUTTER + '.ScreenCast', '/org/gnome/Mutter/ScreenCast'),
                          MUTTER + '.ScreenCast')


def record_first_monitor(bus, cast_path, connector):
    """The first monitor's stream in the cast session at cast_path."""
    cast_session = dbus.Interface(bus.get_object(MUTTER + '.ScreenCast', cast_path),
                                  MUTTER + '.ScreenCast.Session')
    return cast_session, cast_session.RecordMonitor(connector, {'cursor-mode': dbus.UInt32(0)})


def started_stream(bus, session, stream_path):
    """Starts session and waits for stream_path's PipeWire stream: its node, or None."""
    loop = GLib.MainLoop()
    nodes = []

    def added(node):
        nodes.append(int(node))
        loop.quit()

    bus.add_signal_receiver(added, 'PipeWireStreamAdded', MUTTER + '.ScreenCast.Stream',
                            path=stream_path)
    session.Start()
    GLib.timeout_add_seconds(20, loop.quit)
    loop.run()
    return nodes[0] if nodes else None


def shot(bus, path):
    _serial, connector, _mode = first_monitor(display_config(bus))
    session_path = screen_cast(bus).CreateSession(dbus.Dictionary({}, signature='sv'))
    session, stream_path = record_first_monitor(bus, session_path, connector)
    node = started_stream(bus, session, stream_path)
    if node is None:
        print('no PipeWire stream came', file=sys.stderr)
        return 1
    try:
        # The stream's own frames, BGRx or BGRA as mutter offers them, to PNG unscaled.
        result = subprocess.run(['gst-launch-1.0', '-q', 'pipewiresrc', 'path=%d' % node,
                                 'num-buffers=1', 'always-copy=true', '!', 'videoconvert', '!',
                                 'pngenc', '!', 'filesink', 'location=' + path], timeout=30)
        status = result.returncode
    except subprocess.TimeoutExpired:
        print('no frame came', file=sys.stderr)
        status = 1
    session.Stop()
    return status


def click(bus, x, y):
    _serial, connector, _mode = first_monitor(display_config(bus))
    remote = dbus.Interface(bus.get_object(MUTTER + '.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop'),
                            MUTTER + '.RemoteDesktop')
    session_path = remote.CreateSession()
    session_object = bus.get_object(MUTTER + '.RemoteDesktop', session_path)
    session = dbus.Interface(session_object, MUTTER + '.RemoteDesktop.Session')
    session_id = session_object.Get(MUTTER + '.RemoteDesktop.Session', 'SessionId',
                                    dbus_interface='org.freedesktop.DBus.Properties')
    # Absolute positions are given in a stream's frame: one of the monitor, in the same session.
    cast_path = screen_cast(bus).CreateSession(
        dbus.Dictionary({'remote-desktop-session-id': session_id}, signature='sv'))
    _cast_session, stream_path = record_first_monitor(bus, cast_path, connector)
    if started_stream(bus, session, stream_path) is None:
        print('no stream came for the pointer', file=sys.stderr)
        return 1
    loop = GLib.MainLoop()
    button_left = 0x110
    # mutter says nothing once its virtual pointer has reached a window (its input thread
    # takes the notices in its own time), and a press that comes before the pointer is there, or
    # a session stopped before the release is through, goes nowhere: each step gets a moment.
    def pause():
        GLib.timeout_add(100, loop.quit)
        loop.run()

    pause()
    session.NotifyPointerMotionAbsolute(stream_path, dbus.Double(x), dbus.Double(y))
    pause()
    session.NotifyPointerButton(dbus.Int32(button_left), True)
    pause()
    session.NotifyPointerButton(dbus.Int32(button_left), False)
    pause()
    session.Stop()
    return 0


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if len(sys.argv) == 3 and sys.argv[1] == 'shot':
        return shot(bus, sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == 'scale':
        return set_scale(bus, float(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[1] == 'click':
        return click(bus, float(sys.argv[2]), float(sys.argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
