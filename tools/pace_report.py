#!/usr/bin/env python3
"""Reads a pacing log (RALLY_PACE_LOG) and reports the game's real pace.

Usage: tools/pace_report.py LOG

The log's pacing loops fall into runs: loops that follow each other with less
than 50 ms between one's return and the next one's start. A run of exactly
400 loops of one length is a title wipe (its drawing ends with the title and
a key wait or the menu follows); every other loop is a frame of
a match (or of the demo). For each title wipe: its real duration, from the
first loop's start to the last one's return, against the 400 loops asked.
For the frames: their real length, from one frame's start to the next one's in
the same run, against the length asked; the time outside the pacing loop
(from a return to the next start: drawing, polling, handing over the picture);
and for both, how late each pacing loop returned (its return less its start
and length; negative when it made up an earlier lateness).
"""
import math
import statistics
import sys

RUN_GAP_MS = 50
WIPE_LOOPS = 400


def read_loops(path):
    loops = []
    with open(path) as log:
        for number, line in enumerate(log, 1):
            if line.startswith("#") or not line.strip():
                continue
            # The log holds whole lines only: one without its line feed was cut off.
            if not line.endswith("\n"):
                sys.exit(f"{path}:{number}: a cut-off pacing log line: {line}")
            try:
                start, asked, returned = (float(field) for field in line.split())
            except ValueError:
                sys.exit(f"{path}:{number}: not a pacing log line: {line.rstrip()}")
            loops.append((start, asked, returned))
    return loops


def runs_of(loops):
    runs = []
    for loop in loops:
        if runs and loop[0] - runs[-1][-1][2] <= RUN_GAP_MS:
            runs[-1].append(loop)
        else:
            runs.append([loop])
    return runs


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def lateness(loops):
    late = [returned - start - asked for start, asked, returned in loops]
    return (f"lateness median {statistics.median(late):.3f} ms, "
            f"p99 {percentile(late, 0.99):.3f} ms, max {max(late):.3f} ms")


def is_wipe(run):
    return len(run) == WIPE_LOOPS and len({asked for _, asked, _ in run}) == 1


def report(loops):
    lines = []
    frames, lengths, outside, asked_lengths = [], [], [], []
    wipes = 0
    for run in runs_of(loops):
        if is_wipe(run):
            wipes += 1
            asked = WIPE_LOOPS * run[0][1]
            real = run[-1][2] - run[0][0]
            lines.append(f"title wipe {wipes}: {real:.1f} ms for {asked:.1f} ms asked "
                         f"({100 * (real - asked) / asked:+.2f} %); {lateness(run)}")
            continue
        frames += run
        for this, following in zip(run, run[1:]):
            lengths.append(following[0] - this[0])
            asked_lengths.append(this[1])
            outside.append(following[0] - this[2])
    if lengths:
        asked = statistics.mean(asked_lengths)
        real = statistics.mean(lengths)
        lines.append(f"match frames: {len(frames)}, {real:.3f} ms each for {asked:.3f} ms asked "
                     f"({100 * (real - asked) / asked:+.2f} %); outside the pacing loop median "
                     f"{statistics.median(outside):.3f} ms, mean {statistics.mean(outside):.3f} ms; "
                     f"{lateness(frames)}")
    return lines or ["no title wipe and no frames in the log"]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pace_report.py LOG")
    for line in report(read_loops(sys.argv[1])):
        print(line)


if __name__ == "__main__":
    main()
