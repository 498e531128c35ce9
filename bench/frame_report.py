#!/usr/bin/env python3
# Prints the game's frame_stats trace lines (and the browser's start times) from JSON-lines files
# as Markdown tables, one row per report: of each file the first LEVELS level-end reports (all
# without --levels) and its exit report. Usage: frame_report.py [--levels N] LABEL=FILE...
import json
import sys


def rows(path):
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("{"):
                try:
                    yield json.loads(line)
                except json.JSONDecodeError:
                    pass


def main():
    args = sys.argv[1:]
    levels = None
    if len(args) >= 2 and args[0] == "--levels":
        levels = int(args[1])
        args = args[2:]
    starts, frames = [], []
    for arg in args:
        label, _, path = arg.partition("=")
        ends = 0
        for r in rows(path):
            if "start" in r:
                starts.append((label, r))
            elif r.get("event") == "frame_stats":
                if r["at"] == "level_end":
                    ends += 1
                    if levels is not None and ends > levels:
                        continue
                frames.append((label, r))
    if starts:
        # Home's view_shown line comes before the frame that draws it; that frame is Home ready.
        print("| run | start | first drawn frame | Home shown (trace line) | Home drawn |")
        print("|---|---|---|---|---|")
        for label, r in starts:
            drawn = f"{r['home_drawn_ms']} ms" if "home_drawn_ms" in r else "-"
            print(f"| {label} | {r['start']} | {r['first_frame_ms']} ms | {r['home_ms']} ms | {drawn} |")
        print()
    print("| run | at | frames | whole p50/p95/p99/max ms | over 16/33/50 | work p50/p95/p99/max ms | work over 25/50/100 | worst frame of work |")
    print("|---|---|---|---|---|---|---|---|")
    for label, r in frames:
        at = r["at"] + (f" {r['level']}" if "level" in r else "")
        whole = "/".join(f"{r[k]:g}" for k in ("p50_ms", "p95_ms", "p99_ms", "max_ms"))
        work = "/".join(f"{r[k]:g}" for k in ("work_p50_ms", "work_p95_ms", "work_p99_ms", "work_max_ms"))
        print(f"| {label} | {at} | {r['frames']} | {whole} | {r['over_16ms']}/{r['over_33ms']}/{r['over_50ms']} | {work} | "
              f"{r['work_over_25ms']}/{r['work_over_50ms']}/{r['work_over_100ms']} | frame {r['worst_frame']}, {r['worst_at']} |")


if __name__ == "__main__":
    main()
