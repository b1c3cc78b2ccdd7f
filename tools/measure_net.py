#!/usr/bin/env python3
"""Network play's costs, measured on 127.0.0.1 with the headless game: the bytes
a second player receives each second in a match (frames and tones), and the
host's processor time during the match with no one joined, with the player,
and with the player and 8 watchers. Each joiner talks to the host through a
counting UDP relay of this script's own. Figures for docs/performance.md.

    tools/measure_net.py [build/default/rally/rally]
"""
import os
import re
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

RALLY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/rally/rally")
TO_PROMPT = "12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n"
MATCH_FROM_MS, MATCH_MS = 17500, 12000  # host time: the serve, and how long the match is measured
HOST_SCRIPT = TO_PROMPT + "1500 key Enter\n1000 key Space\n" + "1000 key Space\n" * 14 + "500 close\n"
PLAYER_SCRIPT = "16000 text Bo\n10 key Enter\n" + "".join("300 key Up\n300 key Down\n" for _ in range(25))
WATCHER_SCRIPT = "60000 shot never\n"


class Relay(threading.Thread):
    """Forwards one joiner's datagrams to the host and back, counting the host's."""

    def __init__(self, host_port):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", 0))
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.connect(("127.0.0.1", host_port))
        self.port = self.front.getsockname()[1]
        self.joiner = None
        self.received = []  # (time, bytes) of what the host sent
        self.stop = False

    def run(self):
        while not self.stop:
            ready, _, _ = select.select([self.front, self.back], [], [], 0.1)
            for sock in ready:
                if sock is self.front:
                    data, self.joiner = self.front.recvfrom(65536)
                    self.back.send(data)
                else:
                    data = self.back.recv(65536)
                    self.received.append((time.monotonic(), len(data)))
                    if self.joiner:
                        self.front.sendto(data, self.joiner)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start(arguments, script, folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "script.txt"), "w") as out:
        out.write(script)
    environment = dict(os.environ, HEADLESS_SCRIPT=os.path.join(folder, "script.txt"),
                       HEADLESS_OUT=os.path.join(folder, "out"))
    return subprocess.Popen([RALLY, *arguments], cwd=folder, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)


def run(joiners, folder):
    host = start(["--host", "0"], HOST_SCRIPT, os.path.join(folder, "host"))
    started = time.monotonic()
    line = host.stdout.readline()
    port, code = re.match(r"hosting on port (\d+), join code (\w+)", line).groups()
    relays, processes = [], []
    for n in range(joiners):
        relay = Relay(int(port))
        relay.start()
        relays.append(relay)
        script = PLAYER_SCRIPT if n == 0 else WATCHER_SCRIPT
        processes.append(start(["--join", f"127.0.0.1:{relay.port}", code], script, os.path.join(folder, f"j{n}")))
        time.sleep(0.05 if n == 0 else 0.01)
    time.sleep(max(0, started + MATCH_FROM_MS / 1000 - time.monotonic()))
    cpu_from, match_start = cpu_seconds(host.pid), time.monotonic()
    time.sleep(MATCH_MS / 1000)
    cpu_used, match_end = cpu_seconds(host.pid) - cpu_from, time.monotonic()
    host.wait(timeout=60)
    for process in processes:
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
    for relay in relays:
        relay.stop = True
    player_bytes = 0
    if relays:
        player_bytes = sum(size for at, size in relays[0].received if match_start <= at <= match_end)
    seconds = match_end - match_start
    return cpu_used / seconds * 100, player_bytes / seconds / 1000


def main():
    with tempfile.TemporaryDirectory() as folder:
        alone, _ = run(0, os.path.join(folder, "alone"))
        player, rate = run(1, os.path.join(folder, "player"))
        crowd, crowd_rate = run(9, os.path.join(folder, "crowd"))
    print(f"host processor in a match, alone:               {alone:5.1f} % of a core")
    print(f"host processor, with the second player:         {player:5.1f} % of a core")
    print(f"host processor, with the player and 8 watchers: {crowd:5.1f} % of a core")
    print(f"bytes the second player receives in a match:    {rate:5.1f} KB/s ({crowd_rate:.1f} KB/s with 8 watchers)")


if __name__ == "__main__":
    main()
