#!/usr/bin/env python3
# Reads what scripts/bench collected in one folder (Google Benchmark JSON, first_frame traces, peak
# resident set sizes, sizes) and prints one Markdown table: figure, target, measured, ratio, met.
# Times are the median of the repetitions with their range; the ratio is median / target.
import glob
import json
import os
import statistics
import sys

MIB = 1024 * 1024


def load(folder, program):
    with open(os.path.join(folder, program + ".json")) as f:
        return json.load(f)


def runs(doc, name):
    """The repetitions of benchmark `name` (its run_name, without aggregates)."""
    found = [b for b in doc["benchmarks"] if b.get("run_type") == "iteration" and b["run_name"].split("/min_time")[0] == name]
    if not found:
        sys.exit(f"bench_table: no runs of {name} in {doc['context']['executable']}")
    return found


def ms(bench, field):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    return bench[field] * scale


def time_ms(doc, name, field):
    return [ms(b, field) for b in runs(doc, name)]


def counter(doc, name, key):
    return [b[key] for b in runs(doc, name)]


def show(values, unit, digits):
    med = statistics.median(values)
    text = f"{med:.{digits}f} {unit}"
    low, high = f"{min(values):.{digits}f}", f"{max(values):.{digits}f}"
    if low != high:
        text += f" ({low}–{high})"
    return med, text


def main(folder):
    rows = []

    def timed(figure, target_ms, values, unit="ms", digits=3, scale=1.0):
        med, text = show([v * scale for v in values], unit, digits)
        target_text = f"{target_ms * scale:g} {unit}"
        ratio = med / (target_ms * scale)
        rows.append((figure, target_text, text, f"{ratio:.2f}x", "yes" if ratio <= 1.0 else "**no**"))

    engine = load(folder, "bench_engine_frame")
    gameplay = load(folder, "bench_gameplay")
    render = load(folder, "bench_render")
    ui = load(folder, "bench_ui")

    timed("engine frame (2,000 components, 500 routines) `BM_EngineFrame`", 0.25,
          time_ms(engine, "BM_EngineFrame", "real_time"), "µs", 0, 1000.0)
    timed("play frame, 200-ring level `BM_PlayFrame200Rings`", 0.2,
          time_ms(gameplay, "BM_PlayFrame200Rings", "real_time"), "µs", 0, 1000.0)
    # Per frame, and how many blocks in how many frames of the whole run (one repetition: frames are
    # its iterations).
    play = runs(gameplay, "BM_PlayFrame200Rings")
    med = statistics.median(b["allocs_per_frame"] for b in play)
    first = play[0]
    blocks = round(first["allocs_per_frame"] * first["iterations"])
    frames_allocating = round(first["frames_allocating"] * first["iterations"])
    text = f"{med:g} ({blocks} blocks in {frames_allocating} of {first['iterations']:,} frames)"
    rows.append(("heap allocations per frame during play (same benchmark)", "0", text,
                 "– (target 0)", "yes" if med == 0 else "**no**"))
    timed("level start-up, 200 rings `BM_StartUp200Rings/1`", 5.0,
          time_ms(gameplay, "BM_StartUp200Rings/1", "real_time"), "ms", 2)
    timed("render frame at 540x960 under llvmpipe, whole (`glFinish`) `BM_WholeFrameWithLlvmpipe`", 16.7,
          time_ms(render, "BM_WholeFrameWithLlvmpipe/real_time", "real_time"), "ms", 2)
    timed("render frame, engine side (CPU) `BM_RenderStepEngineSide`", 4.0,
          time_ms(render, "BM_RenderStepEngineSide/real_time", "cpu_time"), "ms", 2)
    timed("UI frame, still 200-element screen (CPU) `BM_UiStillScreen`", 1.0,
          time_ms(ui, "BM_UiStillScreen", "cpu_time"), "µs", 0, 1000.0)
    timed("UI frame, animated 200-element screen (CPU) `BM_UiAnimatedScreen`", 1.0,
          time_ms(ui, "BM_UiAnimatedScreen", "cpu_time"), "µs", 0, 1000.0)

    first = []
    for path in sorted(glob.glob(os.path.join(folder, "first_frame_*.jsonl"))):
        with open(path) as f:
            for line in f:
                event = json.loads(line)
                if event.get("event") == "first_frame":
                    first.append(event["msSinceStart"])
    if not first:
        sys.exit("bench_table: no first_frame line in the windowed runs' traces")
    timed("process start to the first frame's swap, window under Xvfb + llvmpipe", 100.0, first, "ms", 0)

    # The worst level counts: each level is measured once.
    rss = {}
    for path in glob.glob(os.path.join(folder, "peak_rss_*.txt")):
        level = int(os.path.basename(path)[len("peak_rss_"):-len(".txt")])
        with open(path) as f:
            rss[level] = int(f.read().split()[-1]) * 1024 / MIB
    if not rss:
        sys.exit("bench_table: no peak memory figures")
    worst = max(rss, key=rss.get)
    levels = ", ".join(str(level) for level in sorted(rss))
    rows.append((f"peak resident memory of a headless level (levels {levels}; 3,600 frames, sound bank)", "64 MiB",
                 f"{rss[worst]:.1f} MiB at level {worst} ({min(rss.values()):.1f}–{rss[worst]:.1f})",
                 f"{rss[worst] / 64:.2f}x", "yes" if rss[worst] <= 64 else "**no**"))

    with open(os.path.join(folder, "size_binary.txt")) as f:
        binary = int(f.read())
    with open(os.path.join(folder, "size_data.txt")) as f:
        data = int(f.read())
    total = (binary + data) / MIB
    rows.append(("game binary + data/ (not stripped)", "5 MiB",
                 f"{total:.2f} MiB ({binary / MIB:.2f} + {data / 1024:.1f} KiB)",
                 f"{total / 5:.2f}x", "yes" if total <= 5 else "**no**"))

    context = engine["context"]
    renderer = ""
    err = os.path.join(folder, "bench_render.err")
    if os.path.exists(err):
        with open(err) as f:
            renderer = next((l.split(": ", 1)[1].strip() for l in f if l.startswith("render_bench: ")), "")
    print(f"Quillmoor benchmarks: {context['num_cpus']} cores, load average {context['load_avg'][0]:.1f}"
          + (f", {renderer}" if renderer else "") + f", {context['date']}")
    header = ("Figure", "Target", "Measured (median, range)", "Ratio", "Met")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header, tuple("-" * w for w in widths)] + rows:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py FOLDER")
    main(sys.argv[1])
