#!/usr/bin/env python3
"""The Windows host's browser door, asked over loopback as a browser would:
GET / answers the joiner page as built in (PAGE, the file it is made from),
uncached; a request naming another host is refused; and the WebSocket path
takes the page's upgrade, pings the link, and lets a joiner in with CODE: the
hello written and the host's answers read by the page's own packets.js
(PACKETS), under Node, so that this knows nothing of the packets' layout.
Prints what went wrong, one line each, and ends with status 1 then.
Usage: web_check.py PORT PAGE PACKETS CODE"""
import base64
import json
import os
import socket
import struct
import subprocess
import sys

port = int(sys.argv[1])
with open(sys.argv[2], "rb") as page_file:
    page = page_file.read()
packets = "file://" + os.path.abspath(sys.argv[3])
code = sys.argv[4]
problems = []


def page_code(script):
    """What `script`, a module with packets.js's exports as `p`, prints."""
    return subprocess.run(["node", "--input-type=module", "-e", f"import * as p from {json.dumps(packets)};\n{script}"],
                          check=True, capture_output=True, text=True).stdout


def hello():
    return bytes.fromhex(page_code(
        f"process.stdout.write(Buffer.from(p.helloPacket(0, p.readJoinCode({json.dumps(code)}).code, null)).toString('hex'))"))


def read_host_packet(message):
    """The page's reading of the host's `message`, less a frame's rows."""
    return json.loads(page_code(
        f"const r = p.readHostPacket(new Uint8Array(Buffer.from('{message.hex()}', 'hex')));"
        "if (r) delete r.rows, delete r.bytes, delete r.token; process.stdout.write(JSON.stringify(r))"))


def read_frame(link, held):
    """The next WebSocket frame from the host (which masks none): its opcode and payload."""
    def take(count):
        nonlocal held
        while len(held) < count:
            chunk = link.recv(65536)
            if not chunk:
                raise EOFError("the host closed the link")
            held += chunk
        taken, held = held[:count], held[count:]
        return taken
    first, second = take(2)
    length = second & 127
    if length == 126:
        length = struct.unpack(">H", take(2))[0]
    elif length == 127:
        length = struct.unpack(">Q", take(8))[0]
    payload = take(length)
    return first & 15, payload, held


def binary_message(payload):
    """A final binary frame from a client, masked as a client's must be."""
    mask = os.urandom(4)
    length = len(payload)
    head = bytes([0x82]) + (bytes([0x80 | length]) if length < 126 else bytes([0x80 | 126]) + struct.pack(">H", length))
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def ask(request):
    """The whole answer to `request` (the door closes after it), head and body."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as link:
        link.sendall(request.encode())
        answer = b""
        while chunk := link.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return head.decode("latin-1").split("\r\n"), body


def get(host):
    return ask(f"GET / HTTP/1.1\r\nHost: {host}\r\nConnection: close\r\n\r\n")


head, body = get(f"127.0.0.1:{port}")
if head[0] != "HTTP/1.1 200 OK":
    problems.append(f"GET / answered {head[0]!r}")
if "cache-control: no-store" not in (line.lower() for line in head):
    problems.append("GET / without Cache-Control: no-store")
if body != page:
    problems.append(f"GET / gave {len(body)} bytes that are not the page's {len(page)}")

for host in (f"rebound.example:{port}", f"localhost.example:{port}"):
    head, _ = get(host)
    if head[0] != "HTTP/1.1 403 Forbidden":
        problems.append(f"Host {host} answered {head[0]!r}, not 403")

key = base64.b64encode(os.urandom(16)).decode()
with socket.create_connection(("127.0.0.1", port), timeout=10) as link:
    link.sendall((f"GET /play HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nOrigin: http://127.0.0.1:{port}\r\n"
                  f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer and (chunk := link.recv(4096)):
        answer += chunk
    head, _, rest = answer.partition(b"\r\n\r\n")
    status = head.split(b"\r\n")[0].decode("latin-1")
    if status != "HTTP/1.1 101 Switching Protocols":
        problems.append(f"the WebSocket upgrade answered {status!r}")
    else:
        # A ping first, then the hello's answer: a welcome as the second
        # player, and the picture after it (what the player may send, before).
        link.sendall(binary_message(hello()))
        kinds = []
        pinged = False
        try:
            while len(kinds) < 8 and not set(kinds) & {"frame", "piece"}:
                opcode, payload, rest = read_frame(link, rest)
                if opcode == 9:
                    pinged = True
                elif opcode == 2:
                    packet = read_host_packet(payload)
                    kinds.append(packet and (packet["kind"] + (":" + packet["role"] if "role" in packet else "") + (":" + packet["refusal"] if "refusal" in packet else "")))
        except (EOFError, OSError) as error:
            problems.append(f"the WebSocket ended early: {error}")
        if not pinged:
            problems.append("no ping on the WebSocket before the host's answers")
        if kinds[:1] != ["welcome:player"] or not set(kinds) & {"frame", "piece"}:
            problems.append(f"the host answered the hello with {kinds}, not a welcome as player and a frame")

print("\n".join(problems))
sys.exit(1 if problems else 0)
