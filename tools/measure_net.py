#!/usr/bin/env python3
"""Network play's costs, measured on 127.0.0.1 with the headless game: the bytes
a second player receives each second in a match (frames and tones), and the
host's processor time and pace (its pacing log, RALLY_PACE_LOG) during the
match with no one joined, with the player, and with the player and 8
watchers. Each joiner talks to the host through a counting UDP relay of this
script's own. Then, with the player and 8 watchers joined straight to the host,
the latencies from the network logs (RALLY_NET_LOG, one clock for every
process on the machine): a frame from the host handing it over to the
player's backend having it, and a key from the player's backend to the host's
game and from the moment the player's script presses it. The same again with
the watchers at the lowest priority, and with the player alone. Last, the
host with the player, and a flood of connection attempts and
garbage from strangers at 1,000 datagrams a second, against the same without
the flood. With --window the host runs in a real window on a virtual display
of its own (Xvfb, keys by xdotool on the headless script's timeline) and the
joiners stay headless: the host's processor alone and with the player and 8
watchers, the latencies (with the watchers and with the player alone), and the
flood. Every processor figure is given for the
whole process and for the game's thread alone (which does all of network
play's work; a window's picture is drawn on other threads). Figures for
docs/performance.md.

With --bad-link, instead: a match of 60 s played with the second player and a
watcher each joined through a bad path (tools/lossy_relay, the network tests'
own relay: each datagram held 30-90 ms, evenly spread, and 5 % lost, each
way), beside the same match played at the same time by a host and a player
joined straight to it. For each joiner: how long its picture stood still while
the host's had changed (from the host sending a frame newer than the one shown
to the joiner showing a newer one), the longest such wait and the share of the
match spent in ones over 90 ms; the bytes it was sent a second; and, for the
player, how long a typed letter and a paddle key took from its script
pressing it to the joiner showing the first frame the host sent after taking
it, against the same figure on the straight path; and each key's time from
the joiner sending it to the host having it, and from then to the host's game
taking it.

    tools/measure_net.py [build/default/rally/rally] [--window | --bad-link] [--runs N]
"""
import os
import random
import re
import statistics
import struct
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pace_report  # noqa: E402

RALLY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-")
                        else "build/default/rally/rally")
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


def cpu_seconds(pid, thread=None):
    """The process's processor time, or only its thread `thread`'s."""
    with open(f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Flood(threading.Thread):
    """Strangers' datagrams at `rate` a second from several source ports: in
    turn a connection attempt as the network library makes one (each a new
    connection, never completed), and garbage, some of it dressed as a packet
    of a connected peer."""

    def __init__(self, host_port, rate=1000, ports=8):
        super().__init__(daemon=True)
        self.target = ("127.0.0.1", host_port)
        self.rate = rate
        self.sockets = []
        for _ in range(ports):
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind(("127.0.0.1", 0))
            sock.setblocking(False)
            self.sockets.append(sock)
        self.sent = 0
        self.answers = 0  # datagrams the host sent back
        self.stop = False

    @staticmethod
    def connect_attempt():
        header = struct.pack(">HH", 0x8000 | 0xFFF, random.getrandbits(16))  # no peer yet, a sent time
        command = struct.pack(">BBH", 0x80 | 2, 0xFF, 1)  # connect, acknowledged, reliable number 1
        body = struct.pack(">HBBIIIIIIIIII", 0, 0xFF, 0xFF, 1392, 32768, 2, 0, 0, 5000, 2, 2,
                           random.getrandbits(32), 0)
        return header + command + body

    @staticmethod
    def garbage():
        if random.random() < 0.5:
            return random.randbytes(random.randint(1, 1400))
        peer = random.randrange(9) | random.getrandbits(2) << 12
        return struct.pack(">HH", 0x8000 | peer, random.getrandbits(16)) + random.randbytes(random.randint(4, 200))

    def run(self):
        started = time.monotonic()
        while not self.stop:
            due = int((time.monotonic() - started) * self.rate)
            while self.sent < due:
                sock = self.sockets[self.sent % len(self.sockets)]
                datagram = self.connect_attempt() if self.sent % 2 == 0 else self.garbage()
                try:
                    sock.sendto(datagram, self.target)
                except OSError:
                    pass
                self.sent += 1
            for sock in self.sockets:  # what the host answers is read and thrown away
                try:
                    while sock.recv(65536):
                        self.answers += 1
                except OSError:
                    pass
            time.sleep(0.001)


def resident_kb(pid):
    """The process's resident memory now, in KiB."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def wait_or_kill(processes, seconds=10):
    """Waits for each joiner to end after its host, killing one that does not."""
    for process in processes:
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start(arguments, script, folder, niced=False):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "script.txt"), "w") as out:
        out.write(script)
    environment = dict(os.environ, HEADLESS_SCRIPT=os.path.join(folder, "script.txt"),
                       HEADLESS_OUT=os.path.join(folder, "out"), RALLY_PACE_LOG=os.path.join(folder, "pace.log"),
                       RALLY_NET_LOG=os.path.join(folder, "net.log"))
    command = ["nice", "-n", "19", RALLY] if niced else [RALLY]
    return subprocess.Popen([*command, *arguments], cwd=folder, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)


class Display:
    """A virtual X display of its own (Xvfb), for a host in a real window."""

    def __init__(self):
        reader, writer = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=(writer,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            self.name = ":" + numbers.readline().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()


# The host script's keys, for xdotool: when (ms from the start), and the keys.
WINDOW_KEYS = [(12000, ["type", "--delay", "10", "Ada"]), (12040, ["key", "Return"]), (12050, ["key", "space"]),
               (15290, ["key", "Down"]), (15490, ["key", "Return"]), (16990, ["key", "Return"])] + \
              [(17990 + 1000 * n, ["key", "space"]) for n in range(15)]
WINDOW_END_MS = 32500


def drive_window(display, started, probe):
    environment = dict(os.environ, DISPLAY=display.name)
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "VantroPong"], env=environment,
                            capture_output=True, text=True, timeout=20).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", window], env=environment, capture_output=True)
    for at, keys in WINDOW_KEYS + [(WINDOW_END_MS, None)]:
        time.sleep(max(0, started + at / 1000 - time.monotonic()))
        if keys:
            subprocess.run(["xdotool", *keys], env=environment, capture_output=True)
    subprocess.run([probe, "close", window], env=environment, capture_output=True)


def read_net_log(path):
    times = {}
    if not os.path.exists(path):  # a build without the network log
        return times
    with open(path) as log:
        for line in log:
            if line.startswith("#"):
                continue
            at, what, number = line.split()
            times.setdefault(what, {})[int(number)] = float(at)
    return times


def scripted_key_times(script):
    """The times of a headless script's key events on its backend's clock: a
    press and a release for each key and for each character typed, a text's
    characters 1 ms apart."""
    times, at = [], 0
    for line in script.splitlines():
        delay, what, argument = line.split(" ", 2)
        at += int(delay)
        count = len(argument) if what == "text" else 1 if what == "key" else 0
        for n in range(count):
            times += [at + n, at + n]
        at += max(0, count - 1)  # the next line counts from a text's last character
    return times


def latencies(folder):
    """Frame and key latencies between the host and the second player, in ms:
    keys from the player's backend giving them, and from the moments its
    script presses them."""
    host = read_net_log(os.path.join(folder, "host", "net.log"))
    player = read_net_log(os.path.join(folder, "j0", "net.log"))
    sent, shown = host.get("frame-sent", {}), player.get("frame-shown", {})
    frames = [shown[n] - sent[n] for n in shown if n in sent]
    keys_sent, taken = player.get("key-sent", {}), host.get("key-taken", {})
    keys = [taken[n] - keys_sent[n] for n in taken if n in keys_sent]
    pressed = []
    joined = player.get("joined", {}).get(0)
    scripted = scripted_key_times(PLAYER_SCRIPT)
    if joined is not None and len(keys_sent) == len(scripted):
        pressed = [taken[n] - (joined + at) for n, at in zip(sorted(keys_sent), scripted) if n in taken]
    return frames, keys, pressed, len(sent), len(shown)


def match_pace(folder):
    """The match's frames from the host's pacing log: real and asked length, in ms."""
    loops = [loop for loop in pace_report.read_loops(os.path.join(folder, "host", "pace.log"))
             if MATCH_FROM_MS <= loop[0] <= MATCH_FROM_MS + MATCH_MS and loop[1] > 0]
    lengths, asked = [], []
    for run_ in pace_report.runs_of(loops):
        for this, following in zip(run_, run_[1:]):
            lengths.append(following[0] - this[0])
            asked.append(this[1])
    return statistics.mean(lengths), statistics.mean(asked)


def start_window_host(folder, display):
    os.makedirs(folder, exist_ok=True)
    environment = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy", HOME=folder,
                       XDG_CONFIG_HOME=folder, RALLY_PACE_LOG=os.path.join(folder, "pace.log"),
                       RALLY_NET_LOG=os.path.join(folder, "net.log"))
    environment.pop("HEADLESS_SCRIPT", None)
    return subprocess.Popen([RALLY, "--host", "0"], cwd=folder, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)


def run(joiners, folder, relayed=True, flood=False, display=None, watchers_niced=False):
    if display:
        host = start_window_host(os.path.join(folder, "host"), display)
    else:
        host = start(["--host", "0"], HOST_SCRIPT, os.path.join(folder, "host"))
    started = time.monotonic()
    driver = None
    if display:
        probe = os.path.join(os.path.dirname(os.path.dirname(RALLY)), "tests", "window_probe")
        driver = threading.Thread(target=drive_window, args=(display, started, probe), daemon=True)
        driver.start()
    line = host.stdout.readline()
    port, code = re.match(r"hosting on port (\d+), join code ([\w-]+)", line).groups()
    relays, processes = [], []
    for n in range(joiners):
        target = int(port)
        if relayed:
            relay = Relay(int(port))
            relay.start()
            relays.append(relay)
            target = relay.port
        script = PLAYER_SCRIPT if n == 0 else WATCHER_SCRIPT
        processes.append(start(["--join", f"127.0.0.1:{target}", code], script, os.path.join(folder, f"j{n}"),
                               niced=watchers_niced and n > 0))
        time.sleep(0.05 if n == 0 else 0.01)
    time.sleep(max(0, started + MATCH_FROM_MS / 1000 - time.monotonic()))
    flooder = None
    if flood:
        flooder = Flood(int(port))
        flooder.start()
    cpu_from, match_start = cpu_seconds(host.pid), time.monotonic()
    game_from = cpu_seconds(host.pid, host.pid)
    time.sleep(MATCH_MS / 1000)
    cpu_used, match_end = cpu_seconds(host.pid) - cpu_from, time.monotonic()
    game_used = cpu_seconds(host.pid, host.pid) - game_from
    resident = resident_kb(host.pid)
    if driver:
        driver.join()
    flooded = answers = 0
    if flooder:
        flooder.stop = True
        flooder.join()
        flooded = flooder.sent / (time.monotonic() - match_start)
        answers = flooder.answers
    host.wait(timeout=60)
    wait_or_kill(processes)
    for relay in relays:
        relay.stop = True
    seconds = match_end - match_start
    result = {"cpu": cpu_used / seconds * 100, "game": game_used / seconds * 100, "flooded": flooded,
              "answers": answers, "resident_mb": resident / 1024}
    result["frame_ms"], result["asked_ms"] = match_pace(folder)
    if relays:
        during = [size for at, size in relays[0].received if match_start <= at <= match_end]
        result["bytes"] = sum(during) / seconds / 1000
        result["datagrams"] = len(during) / seconds
    if joiners:
        result["latency"] = latencies(folder)
    return result


def pace(result):
    return (f"game thread {result['game']:.1f} %; {result['frame_ms']:.3f} ms a frame for {result['asked_ms']:.3f} asked "
            f"({100 * (result['frame_ms'] - result['asked_ms']) / result['asked_ms']:+.2f} %)")


def spread(values):
    if not values:
        return "not logged"
    ordered = sorted(values)
    return (f"median {statistics.median(ordered):.2f}, p99 {pace_report.percentile(ordered, 0.99):.2f}, "
            f"max {ordered[-1]:.2f} ms ({len(ordered)})")


def print_latencies(title, result):
    frames, keys, pressed, made, shown = result["latency"]
    print(f"latencies {title}:")
    print(f"  frame from the host to the player's backend:  {spread(frames)}; {shown} of {made} shown")
    print(f"  key from the player's backend to the host game: {spread(keys)}")
    print(f"  key from the player's script to the host game:  {spread(pressed)}")


# The slower ball's delay count slows the screens before the match too, and
# the second player's join takes up to a couple of seconds through the bad
# path (its script's clock starts then): the host waits 4.5 s longer at the
# name prompt than the other runs' host, so that the name is typed there
# on either path.
BAD_MATCH_FROM_MS, BAD_MATCH_MS = 22500, 60000
BAD_HOST_SCRIPT = TO_PROMPT + "6000 key Enter\n1000 key Space\n" + "1000 key Space\n" * 70 + "500 close\n"
# Four letters typed as a person types, 150 ms apart (a burst's letters would
# all wait for the slowest of their datagrams, the control channel being in
# order), then the paddle moved through the match.
# Each key 7 ms later in the host's frame than the one before (the slow
# ball's match looks at its keys every 50 ms): the straight path's keys,
# which take no time on the way, then wait for the game's next look as long
# as a key through a path does on average, rather than always coming just
# before it (the host's and the joiner's clocks start together).
BAD_PLAYER_SCRIPT = ("18300 text B\n157 text o\n157 text a\n157 text z\n10 key Enter\n" +
                     "".join("307 key Up\n307 key Down\n" for _ in range(110)))
BAD_PATH = ("0.05", "60", "30")  # loss, delay and its spread each side, in ms
NOMINAL_ROUND_TRIP_MS = 120  # what the bad path adds to a round trip, on average


class BadPath:
    """tools/lossy_relay between one joiner and the host."""

    def __init__(self, host_port, seed):
        relay = os.path.join(os.path.dirname(os.path.dirname(RALLY)), "tests", "lossy_relay")
        self.process = subprocess.Popen([relay, str(host_port), *BAD_PATH, str(seed)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())

    def counts(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        return [int(n) for n in self.process.stdout.readline().split()]

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def start_bad_host(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "delay.txt"), "w") as out:
        out.write("2000\r\n")  # a slower ball, for rallies that last
    host = start(["--host", "0"], BAD_HOST_SCRIPT, folder)
    line = host.stdout.readline()
    port, code = re.match(r"hosting on port (\d+), join code ([\w-]+)", line).groups()
    return host, int(port), code


def stand_stills(host, joiner, start_ms, end_ms):
    """The joiner's waits, in ms, from the host sending a frame newer than the
    one shown to the joiner showing a newer one, within the window."""
    sent, shown = host.get("frame-sent", {}), joiner.get("frame-shown", {})
    order = sorted((at, n) for n, at in shown.items() if start_ms <= at <= end_ms)
    waits = []
    for (at, n), (next_at, _) in zip(order, order[1:]):
        changed = min((sent[m] for m in sent if m > n), default=None)
        if changed is not None and changed < next_at:
            waits.append(next_at - max(at, changed))
    return waits


def shown_after_keys(host, joiner, script, start_ms=None, end_ms=None, letters_only=False):
    """From the script pressing each key to the joiner showing the first frame
    sent after the host's game took it, in ms."""
    keys_sent, taken = joiner.get("key-sent", {}), host.get("key-taken", {})
    joined = joiner.get("joined", {}).get(0)
    scripted = scripted_key_times(script)
    if joined is None or len(keys_sent) != len(scripted):
        return []
    sent = sorted((at, n) for n, at in host.get("frame-sent", {}).items())
    shown = joiner.get("frame-shown", {})
    pressed_lines = [line for line in script.splitlines() if line.split(" ", 2)[1] in ("text", "key")]
    kinds = []
    for line in pressed_lines:
        what, argument = line.split(" ", 2)[1:]
        count = len(argument) if what == "text" else 1
        kinds += [what == "text"] * (2 * count)
    result = []
    numbers = sorted(keys_sent)
    for index, (n, at) in enumerate(zip(numbers, scripted)):
        if index % 2 or n not in taken or letters_only != kinds[index]:
            continue  # releases, and keys of the other kind
        pressed = joined + at
        if start_ms is not None and not start_ms <= pressed <= end_ms:
            continue
        after = next((m for sent_at, m in sent if sent_at >= taken[n]), None)
        seen = [shown[m] for m in shown if after is not None and m >= after]
        if seen:
            result.append(min(seen) - pressed)
    return result


def key_legs(host, joiner):
    """For each key: from the joiner sending it to the host having it, and
    from then to the host's game taking it, in ms."""
    sent, came, taken = joiner.get("key-sent", {}), host.get("key-came", {}), host.get("key-taken", {})
    numbers = [n for n in sent if n in came and n in taken]
    return [came[n] - sent[n] for n in numbers], [taken[n] - came[n] for n in numbers]


def bad_link_run(folder, seed):
    bad, bad_port, bad_code = start_bad_host(os.path.join(folder, "bad", "host"))
    direct, direct_port, direct_code = start_bad_host(os.path.join(folder, "direct", "host"))
    started = time.monotonic()
    paths = [BadPath(bad_port, seed), BadPath(bad_port, seed + 1)]
    joiners = [start(["--join", f"127.0.0.1:{paths[0].port}", bad_code], BAD_PLAYER_SCRIPT,
                     os.path.join(folder, "bad", "j0")),
               start(["--join", f"127.0.0.1:{direct_port}", direct_code], BAD_PLAYER_SCRIPT,
                     os.path.join(folder, "direct", "j0"))]
    # The player is let in first, through its path's delays and losses: the
    # watcher starts once the host has sent the player its welcome and frames.
    waited_from = time.monotonic()
    while paths[0].counts()[3] < 12 and time.monotonic() - waited_from < 10:
        time.sleep(0.05)
    joiners.append(start(["--join", f"127.0.0.1:{paths[1].port}", bad_code], WATCHER_SCRIPT.replace("60000", "90000"),
                         os.path.join(folder, "bad", "j1")))
    time.sleep(max(0, started + BAD_MATCH_FROM_MS / 1000 - time.monotonic()))
    before = [path.counts() for path in paths]
    start_ms = time.monotonic() * 1000
    time.sleep(BAD_MATCH_MS / 1000)
    end_ms = time.monotonic() * 1000
    after = [path.counts() for path in paths]
    for process in [bad, direct]:
        process.wait(timeout=60)
    wait_or_kill(joiners)
    for path in paths:
        path.close()
    logs = {name: read_net_log(os.path.join(folder, *name.split("/"), "net.log"))
            for name in ["bad/host", "bad/j0", "bad/j1", "direct/host", "direct/j0"]}
    seconds = (end_ms - start_ms) / 1000
    result = {"seconds": seconds}
    for index, name in enumerate(["bad/j0", "bad/j1"]):
        waits = stand_stills(logs["bad/host"], logs[name], start_ms, end_ms)
        long_waits = [w for w in waits if w > 90]
        lost = (after[index][1] - before[index][1], after[index][4] - before[index][4])
        result[name] = {"longest": max(waits, default=0), "over_90": len(long_waits),
                        "share_90": sum(long_waits) / (end_ms - start_ms) * 100,
                        "bytes": (after[index][5] - before[index][5]) / seconds / 1000, "lost": lost}
    result["direct"] = stand_stills(logs["direct/host"], logs["direct/j0"], start_ms, end_ms)
    result["legs"] = {name: key_legs(logs[f"{name}/host"], logs[f"{name}/j0"]) for name in ["bad", "direct"]}
    for kind, letters in [("letters", True), ("paddle", False)]:
        result[kind] = (shown_after_keys(logs["bad/host"], logs["bad/j0"], BAD_PLAYER_SCRIPT, letters_only=letters),
                        shown_after_keys(logs["direct/host"], logs["direct/j0"], BAD_PLAYER_SCRIPT,
                                         letters_only=letters))
    return result


def measure_bad_link(runs):
    pooled = {"letters": ([], []), "paddle": ([], [])}
    for attempt in range(runs):
        with tempfile.TemporaryDirectory() as folder:
            # MEASURE_NET_KEEP=DIR keeps the runs' logs there.
            kept = os.environ.get("MEASURE_NET_KEEP")
            folder = os.path.join(kept, f"run{attempt + 1}") if kept else folder
            result = bad_link_run(folder, 1000 + 10 * attempt)
        print(f"run {attempt + 1}, {result['seconds']:.1f} s of the match:")
        for name, title in [("bad/j0", "second player"), ("bad/j1", "watcher")]:
            one = result[name]
            print(f"  {title} through the bad path: longest stand-still {one['longest']:.0f} ms, "
                  f"{one['over_90']} over 90 ms, {one['share_90']:.1f} % of the time in those; "
                  f"{one['bytes']:.1f} KB/s; datagrams lost to the host, to it: {one['lost'][0]}, {one['lost'][1]}")
        print(f"  second player joined straight: longest stand-still {max(result['direct'], default=0):.0f} ms")
        for name, title in [("bad", "through the bad path"), ("direct", "straight")]:
            path, game = result["legs"][name]
            if path:
                print(f"  keys {title}: sent to had by the host, median {statistics.median(path):.1f} ms "
                      f"(max {max(path):.0f}); had to taken by its game, median {statistics.median(game):.1f} ms "
                      f"(max {max(game):.0f}); {len(path)} keys")
        for kind, title in [("letters", "typed letter"), ("paddle", "paddle key")]:
            bad, direct = result[kind]
            if bad and direct:
                print(f"  {title} pressed to shown: median {statistics.median(bad):.0f} ms through the bad path "
                      f"(max {max(bad):.0f}, {len(bad)}), {statistics.median(direct):.0f} ms straight "
                      f"(max {max(direct):.0f}, {len(direct)}); target {NOMINAL_ROUND_TRIP_MS} + "
                      f"{statistics.median(direct):.0f} = {NOMINAL_ROUND_TRIP_MS + statistics.median(direct):.0f} ms")
            else:
                print(f"  {title}: not logged")
            pooled[kind][0].extend(bad)
            pooled[kind][1].extend(direct)
    for kind, title in [("letters", "typed letters"), ("paddle", "paddle keys")]:
        bad, direct = pooled[kind]
        if bad and direct:
            print(f"{title} of all runs, pressed to shown: median {statistics.median(bad):.0f} ms through the bad path "
                  f"({len(bad)}), {statistics.median(direct):.0f} ms straight ({len(direct)})")


def main():
    arguments = sys.argv[1:]
    runs = 1
    if "--runs" in arguments:
        runs = int(arguments[arguments.index("--runs") + 1])
    print(f"load average at the start: {open('/proc/loadavg').read().split()[:3]}")
    if "--window" in arguments:
        measure_window(runs)
    elif "--bad-link" in arguments:
        measure_bad_link(runs)
    else:
        measure_headless(runs)
    print(f"load average at the end: {open('/proc/loadavg').read().split()[:3]}")


def measure_window(runs):
    """The host in a real window on a virtual display, the joiners headless."""
    display = Display()
    try:
        for attempt in range(runs):
            with tempfile.TemporaryDirectory() as folder:
                alone = run(0, os.path.join(folder, "alone"), display=display)
                crowd = run(9, os.path.join(folder, "crowd"), relayed=False, display=display)
                flooded = run(1, os.path.join(folder, "flood"), relayed=False, flood=True, display=display)
                quiet = run(1, os.path.join(folder, "quiet"), relayed=False, display=display)
            print(f"run {attempt + 1}, the host in a window:")
            print(f"host processor in a match, alone:               {alone['cpu']:5.1f} % of a core; {pace(alone)}")
            print(f"host processor, with the player and 8 watchers: {crowd['cpu']:5.1f} % of a core; {pace(crowd)}")
            print_latencies("with the player and 8 watchers", crowd)
            print_latencies("with the player alone", quiet)
            print(f"host with the player, no flood:                 {quiet['cpu']:5.1f} % of a core; {pace(quiet)}")
            print(f"  with {flooded['flooded']:.0f} strangers' datagrams a second:   "
                  f"{flooded['cpu']:5.1f} % of a core; {pace(flooded)}; {flooded['answers']} answers to them")
    finally:
        display.close()


def measure_headless(runs):
    for attempt in range(runs):
        with tempfile.TemporaryDirectory() as folder:
            alone = run(0, os.path.join(folder, "alone"))
            player = run(1, os.path.join(folder, "player"))
            crowd = run(9, os.path.join(folder, "crowd"))
            direct = run(9, os.path.join(folder, "direct"), relayed=False)
            flooded = run(1, os.path.join(folder, "flood"), relayed=False, flood=True)
            quiet = run(1, os.path.join(folder, "quiet"), relayed=False)
            niced = run(9, os.path.join(folder, "niced"), relayed=False, watchers_niced=True)
        print(f"run {attempt + 1}:")
        print(f"host processor in a match, alone:               {alone['cpu']:5.1f} % of a core; {pace(alone)}")
        print(f"host processor, with the second player:         {player['cpu']:5.1f} % of a core; {pace(player)}")
        print(f"host processor, with the player and 8 watchers: {crowd['cpu']:5.1f} % of a core; {pace(crowd)}")
        print(f"  its resident memory at the match's end:       {crowd['resident_mb']:5.1f} MB "
              f"({alone['resident_mb']:.1f} MB alone)")
        print(f"  the same, joined straight to the host:        {direct['cpu']:5.1f} % of a core; {pace(direct)}")
        print(f"bytes the second player receives in a match:    {player['bytes']:5.1f} KB/s in "
              f"{player['datagrams']:.0f} datagrams/s ({crowd['bytes']:.1f} KB/s with 8 watchers)")
        print_latencies("with the player and 8 watchers", direct)
        print_latencies("the same, the watchers at the lowest priority", niced)
        print_latencies("with the player alone", quiet)
        print(f"host with the player, no flood:                 {quiet['cpu']:5.1f} % of a core; {pace(quiet)}")
        print(f"  with {flooded['flooded']:.0f} strangers' datagrams a second:   "
              f"{flooded['cpu']:5.1f} % of a core; {pace(flooded)}; {flooded['answers']} answers to them")


if __name__ == "__main__":
    main()
