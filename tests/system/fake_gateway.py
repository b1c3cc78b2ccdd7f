#!/usr/bin/env python3
"""A hostile or broken UPnP gateway for the home-router test (router_test.sh).

Answers SSDP searches on LAN_ADDRESS and serves a description that is, by
KIND: "slow" (a byte every 4 s, each read within libminiupnpc's 5 s timeout),
"huge" (an announced length of 2 GB, sent as fast as it is taken),
"malformed" (not XML), or "elsewhere" (a well-formed gateway whose control
URL names another machine). Runs until it is killed.
Usage: fake_gateway.py LAN_ADDRESS KIND ELSEWHERE_ADDRESS
"""
import socket
import struct
import sys
import threading
import time

lan, kind, elsewhere = sys.argv[1], sys.argv[2], sys.argv[3]

DESCRIPTION = """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><device>
<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<controlURL>http://{0}:5000/common</controlURL><SCPDURL>/x.xml</SCPDURL></service></serviceList>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
<controlURL>http://{0}:5000/ctl</controlURL><SCPDURL>/y.xml</SCPDURL></service></serviceList>
</device></deviceList></device></deviceList></device></root>
""".format(elsewhere).encode()


def serve(connection):
    try:
        connection.recv(4096)
        if kind == "slow":
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
            while True:
                connection.sendall(b"<")
                time.sleep(4)
        elif kind == "huge":
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n")
            block = b"x" * 65536
            while True:
                connection.sendall(block)
        elif kind == "malformed":
            body = b"\x00<root><<device>\xff" * 100
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        else:
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(DESCRIPTION) + DESCRIPTION)
    except OSError:
        pass
    finally:
        connection.close()


def http(listener):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection,), daemon=True).start()


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind((lan, 0))
listener.listen(8)
port = listener.getsockname()[1]
threading.Thread(target=http, args=(listener,), daemon=True).start()

ssdp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
ssdp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
ssdp.bind(("", 1900))
ssdp.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                struct.pack("4s4s", socket.inet_aton("239.255.255.250"), socket.inet_aton(lan)))
print("listening", flush=True)
while True:
    data, sender = ssdp.recvfrom(2048)
    if b"M-SEARCH" not in data:
        continue
    ssdp.sendto(("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n"
                 "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                 "USN: uuid:00000000-0000-0000-0000-000000000001::urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                 "LOCATION: http://%s:%d/rootDesc.xml\r\n\r\n" % (lan, port)).encode(), sender)
