#!/usr/bin/env python3
"""The Windows host's browser door, asked over loopback as a browser would:
GET / answers the joiner page as built in (PAGE, the file it is made from),
uncached; a request naming another host is refused; and the WebSocket path
takes the page's upgrade and pings the link. Prints what went wrong, one line
each, and ends with status 1 then.
Usage: web_check.py PORT PAGE"""
import base64
import os
import socket
import sys

port = int(sys.argv[1])
with open(sys.argv[2], "rb") as page_file:
    page = page_file.read()
problems = []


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
        while len(rest) < 1 and (chunk := link.recv(4096)):
            rest += chunk
        if not rest or rest[0] != 0x89:  # a final ping frame
            problems.append(f"no ping on the WebSocket (first byte {rest[:1].hex() or 'none'})")

print("\n".join(problems))
sys.exit(1 if problems else 0)
