#!/usr/bin/env python3
"""A hostile or broken UPnP gateway for the home-router test (router_test.sh).

Answers SSDP searches on LAN_ADDRESS and serves a description that is, by
KIND: "slow" (a byte every 4 s, each read within libminiupnpc's 5 s timeout),
"huge" (an announced length of 2 GB, sent as fast as it is taken),
"malformed" (not XML), "elsewhere" (a well-formed gateway whose control
URL names another machine), or "permanent" (a gateway of its own that grants
only permanent mappings: UPnP error 725 for a lease, and a mapping for lease
0, with ADDRESS as its outside address; it prints "added", "refused" and
"deleted" lines for what it was asked). Runs until it is killed.
Usage: fake_gateway.py LAN_ADDRESS KIND ADDRESS
"""
import re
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
<controlURL>{0}/common</controlURL><SCPDURL>/x.xml</SCPDURL></service></serviceList>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
<controlURL>{0}/ctl</controlURL><SCPDURL>/y.xml</SCPDURL></service></serviceList>
</device></deviceList></device></deviceList></device></root>
"""
SERVICE = "urn:schemas-upnp-org:service:WANIPConnection:1"
ENVELOPE = ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>%s</s:Body></s:Envelope>')
FAULT = ('<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>'
         '<UPnPError xmlns="urn:schemas-upnp-org:control-1-0"><errorCode>%d</errorCode>'
         '<errorDescription>%s</errorDescription></UPnPError></detail></s:Fault>')


def read_request(connection):
    """The request's head and body (as far as its Content-Length says)."""
    data = b""
    while b"\r\n\r\n" not in data:
        got = connection.recv(4096)
        if not got:
            return data, b""
        data += got
    head, _, body = data.partition(b"\r\n\r\n")
    length = re.search(rb"(?i)content-length:\s*(\d+)", head)
    while length and len(body) < int(length.group(1)):
        got = connection.recv(4096)
        if not got:
            break
        body += got
    return head, body


def argument(body, name):
    found = re.search(rb"<%s>([^<]*)</%s>" % (name.encode(), name.encode()), body)
    return found.group(1).decode() if found else ""


def answer_control(connection, head, body):
    """The permanent-only gateway's answer to one SOAP action."""
    action = re.search(rb"#(\w+)", head.split(b"\r\n\r\n")[0])
    action = action.group(1).decode() if action else ""
    status, inner = "200 OK", "<u:%sResponse xmlns:u=\"%s\">%s</u:%sResponse>"
    values = ""
    mapping = "%s %s" % (argument(body, "NewProtocol"), argument(body, "NewExternalPort"))
    if action == "GetStatusInfo":
        values = ("<NewConnectionStatus>Connected</NewConnectionStatus>"
                  "<NewLastConnectionError>ERROR_NONE</NewLastConnectionError><NewUptime>100</NewUptime>")
    elif action == "GetExternalIPAddress":
        values = "<NewExternalIPAddress>%s</NewExternalIPAddress>" % elsewhere
    elif action == "AddPortMapping":
        lease = argument(body, "NewLeaseDuration")
        if lease not in ("", "0"):
            print("refused %s lease %s" % (mapping, lease), flush=True)
            status, inner = "500 Internal Server Error", FAULT % (725, "OnlyPermanentLeasesSupported")
        else:
            print("added %s lease %s for %s:%s" % (mapping, lease or "0", argument(body, "NewInternalClient"),
                                                   argument(body, "NewInternalPort")), flush=True)
    elif action == "DeletePortMapping":
        print("deleted %s" % mapping, flush=True)
    else:
        status, inner = "500 Internal Server Error", FAULT % (401, "Invalid Action")
    if inner.startswith("<u:"):
        inner = inner % (action, SERVICE, values, action)
    reply = (ENVELOPE % inner).encode()
    connection.sendall(b"HTTP/1.1 %s\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n"
                       b"Content-Length: %d\r\nConnection: close\r\n\r\n" % (status.encode(), len(reply)) + reply)


def serve(connection):
    try:
        head, body = read_request(connection)
        if kind == "permanent" and head.startswith(b"POST"):
            answer_control(connection, head, body)
        elif kind == "slow":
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
            # "elsewhere" names another machine; "permanent" names itself.
            where = "http://%s:5000" % elsewhere if kind == "elsewhere" else "http://%s:%d" % (lan, port)
            description = DESCRIPTION.format(where).encode()
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(description) + description)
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
