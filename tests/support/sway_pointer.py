#!/usr/bin/python3
"""A pointer for a compositor that has no input devices, for the tests that run sway headless.

  sway_pointer.py    adds one virtual pointer to the compositor's first seat, prints "ready"
                     once the compositor has it, then reads one command a line until standard
                     input closes, and prints "done" once the compositor has handled each:

    at X Y WIDTH HEIGHT   the pointer to X,Y of a box of WIDTH x HEIGHT laid over the layout
    press | release       the left button

Each command is one frame of the device's input, as a mouse sends it, so clients get it through
their wl_pointer as from a mouse. (sway's own seat cursor commands would not do: while a button is
held, a warp of the seat's cursor sends the client no motion.) Speaks the Wayland wire protocol itself on $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY; exit status 0
when the pointer was there.
"""

import os
import socket
import struct
import sys
import time

DISPLAY = 1
BUTTON_LEFT = 0x110
MOTION_ABSOLUTE, BUTTON, FRAME = 1, 2, 4


def string(text):
    data = text.encode() + b'\0'
    return struct.pack('=I', len(data)) + data + b'\0' * (-len(data) % 4)


class Connection:
    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ['WAYLAND_DISPLAY']))
        self.pending = b''
        self.last_id = DISPLAY

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, target, opcode, payload):
        self.socket.sendall(struct.pack('=II', target, ((8 + len(payload)) << 16) | opcode) + payload)

    def events_until_sync(self):
        """Every event up to the answer of a wl_display.sync sent now."""
        callback = self.new_id()
        self.send(DISPLAY, 0, struct.pack('=I', callback))
        while True:
            while len(self.pending) >= 8:
                target, word = struct.unpack_from('=II', self.pending)
                size = word >> 16
                if len(self.pending) < size:
                    break
                body = self.pending[8:size]
                self.pending = self.pending[size:]
                if target == callback:
                    return
                if target == DISPLAY and word & 0xffff == 0:
                    code, = struct.unpack_from('=I', body, 4)
                    raise SystemExit('the compositor refused the pointer (error %d)' % code)
                yield target, word & 0xffff, body
            data = self.socket.recv(65536)
            if not data:
                raise SystemExit('the compositor closed the connection')
            self.pending += data


def main():
    connection = Connection()
    registry = connection.new_id()
    connection.send(DISPLAY, 1, struct.pack('=I', registry))
    offered = {}
    for target, opcode, body in connection.events_until_sync():
        if target == registry and opcode == 0:
            name, length = struct.unpack_from('=II', body)
            interface = body[8:8 + length - 1].decode()
            version, = struct.unpack_from('=I', body, 8 + length + (-length % 4))
            offered.setdefault(interface, (name, version))

    def bind(interface):
        if interface not in offered:
            raise SystemExit('the compositor offers no ' + interface)
        name, _version = offered[interface]
        new = connection.new_id()
        connection.send(registry, 0, struct.pack('=I', name) + string(interface) + struct.pack('=II', 1, new))
        return new

    manager = bind('zwlr_virtual_pointer_manager_v1')
    seat = bind('wl_seat')
    pointer = connection.new_id()
    connection.send(manager, 0, struct.pack('=II', seat, pointer))
    for _event in connection.events_until_sync():
        pass
    print('ready', flush=True)
    for line in sys.stdin:
        words = line.split()
        now = int(time.monotonic() * 1000) & 0xffffffff
        if words[:1] == ['at'] and len(words) == 5:
            connection.send(pointer, MOTION_ABSOLUTE, struct.pack('=IIIII', now, *map(int, words[1:])))
        elif words in (['press'], ['release']):
            connection.send(pointer, BUTTON, struct.pack('=III', now, BUTTON_LEFT, words == ['press']))
        else:
            raise SystemExit('not a command: ' + line.strip())
        connection.send(pointer, FRAME, b'')
        for _event in connection.events_until_sync():
            pass
        print('done', flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
