#!/usr/bin/python3
"""What a GNOME session's own tools see of its screen, for the tests that run mutter headless.

  mutter_shot.py shot FILE.png   one frame of the first monitor through mutter's ScreenCast and
                                 PipeWire, taken with GStreamer's pipewiresrc, alpha kept
  mutter_shot.py scale N         the first monitor at scale N through mutter's DisplayConfig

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


def shot(bus, path):
    _serial, connector, _mode = first_monitor(display_config(bus))
    cast = dbus.Interface(bus.get_object(MUTTER + '.ScreenCast', '/org/gnome/Mutter/ScreenCast'),
                          MUTTER + '.ScreenCast')
    session_path = cast.CreateSession(dbus.Dictionary({}, signature='sv'))
    session = dbus.Interface(bus.get_object(MUTTER + '.ScreenCast', session_path),
                             MUTTER + '.ScreenCast.Session')
    stream_path = session.RecordMonitor(connector, {'cursor-mode': dbus.UInt32(0)})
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
    if not nodes:
        print('no PipeWire stream came', file=sys.stderr)
        return 1
    try:
        # The stream's own frames, BGRx or BGRA as mutter offers them, to PNG unscaled.
        result = subprocess.run(['gst-launch-1.0', '-q', 'pipewiresrc', 'path=%d' % nodes[0],
                                 'num-buffers=1', 'always-copy=true', '!', 'videoconvert', '!',
                                 'pngenc', '!', 'filesink', 'location=' + path], timeout=30)
        status = result.returncode
    except subprocess.TimeoutExpired:
        print('no frame came', file=sys.stderr)
        status = 1
    session.Stop()
    return status


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if len(sys.argv) == 3 and sys.argv[1] == 'shot':
        return shot(bus, sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == 'scale':
        return set_scale(bus, float(sys.argv[2]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
