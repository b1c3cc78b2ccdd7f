#!/usr/bin/env python3
"""A browser's first steps at the host's TCP door, for the home-router test
(router_test.sh): the joiner page, or a WebSocket upgrade to /play.

Connects to ADDRESS:PORT and sends the Host HOST. Without ORIGIN it asks for
the page and prints the status and "page" when the answer is the joiner page;
with ORIGIN it asks to upgrade /play and prints the status (101 when taken).
Exit 1 when nothing could be read within 5 s.
Usage: web_knock.py ADDRESS PORT HOST [ORIGIN]
"""
import base64
import os
import socket
import sys

address, port, host = sys.argv[1], int(sys.argv[2]), sys.argv[3]
origin = sys.argv[4] if len(sys.argv) > 4 else None

if origin is None:
    request = "GET / HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n" % host
else:
    key = base64.b64encode(os.urandom(16)).decode()
    request = ("GET /play HTTP/1.1\r\nHost: %s\r\nOrigin: %s\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
               % (host, origin, key))

answer = b""
try:
    with socket.create_connection((address, port), timeout=5) as link:
        link.sendall(request.encode())
        while True:
            got = link.recv(65536)
            if not got:
                break
            answer += got
            # An upgrade's head is all there is to read; the page ends with the link.
            if origin is not None and b"\r\n\r\n" in answer:
                break
except OSError as error:
    if not answer:
        print("no answer: %s" % error)
        sys.exit(1)

head, _, body = answer.partition(b"\r\n\r\n")
words = head.split(b" ", 2)
status = words[1].decode() if len(words) > 1 else "unreadable"
print(status + (" page" if origin is None and b'<html lang="en">' in body else ""))
