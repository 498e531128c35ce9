#!/usr/bin/env python3
"""Measures the game's sound mix from recorded sessions.

Plays a level with the bot in a real window under Xvfb, with SDL's disk audio driver writing
the mixed output to a raw file (float32, stereo, 48 kHz), three times: music only (sound switch
off), effects only (music switch off) and the full mix. From the traces it finds the music's
steady stretch and the smash runs (smashes less than 0.25 s apart), lines the audio up with the
game's clock at the first sound, and reports RMS levels, peaks and how often the master limiter
had to hold the mix. A fourth run takes the window's focus away for a few seconds (a second
window gets it) and reports how long the output was silent and whether it sounded again after.

Usage: measure_mix.py BUILD_DIR OUT_DIR [--level N] [--smash-level N] [--frames N]
Needs xvfb-run and xdotool. Not part of CI: it runs in real time.
"""
import argparse
import array
import json
import math
import os
import subprocess
import sys
import time

RATE = 48000


def read_raw(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return samples


def window_stats(samples, start_s, end_s):
    a = max(0, int(start_s * RATE) * 2)
    b = min(len(samples), int(end_s * RATE) * 2)
    if b <= a:
        return None
    total = 0.0
    peak = 0.0
    held = 0
    for x in samples[a:b]:
        total += x * x
        ax = abs(x)
        peak = max(peak, ax)
        held += ax >= 0.76  # the limiter's knee: above it the mix was being held down
    rms = math.sqrt(total / (b - a))
    return {"rms_db": 20 * math.log10(rms) if rms > 0 else -math.inf,
            "peak_db": 20 * math.log10(peak) if peak > 0 else -math.inf,
            "held_share": held / (b - a), "seconds": (b - a) / 2 / RATE}


def first_sound(samples, threshold=1e-4):
    for i in range(0, len(samples), 2):
        if abs(samples[i]) > threshold or abs(samples[i + 1]) > threshold:
            return i / 2 / RATE
    return None


def read_trace(path):
    events = []
    with open(path) as f:
        for line in f:
            try:
                events.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return events


def run(build, out, name, level, frames, prefs, env_extra=None, during=None, autoplay=True):
    raw = os.path.join(out, name + ".raw")
    trace = os.path.join(out, name + ".jsonl")
    data = os.path.join(out, name + "-data")
    os.makedirs(data, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    if env_extra:
        env.update(env_extra)
    cmd = [os.path.join(build, "src/app/quillmoor"), "--data-dir", data, "--scene", "Ingame"] + (["--autoplay"] if autoplay else []) + [
           "--seed", "7", "--frames", str(frames), "--trace", trace, "--window", "360x640",
           "--pref", "QMOOR_TUTORIAL=1", "--pref", "QMOOR_SAVED_LEVEL=%d" % level]
    for p in prefs:
        cmd += ["--pref", p]
    if during:
        during(cmd, env)
    else:
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_raw(raw), read_trace(trace)


def smash_runs(events):
    times = [e["time"] for e in events if e.get("event") == "smash"]
    runs, start, last = [], None, None
    for t in times:
        if start is None:
            start = last = t
        elif t - last < 0.25:
            last = t
        else:
            runs.append((start, last))
            start = last = t
    if start is not None:
        runs.append((start, last))
    return [(a, b + 0.3) for a, b in runs if b > a]


def music_window(events):
    play = next((e["time"] for e in events if e.get("event") == "music" and e.get("action") == "play"), None)
    stop = next((e["time"] for e in events if e.get("event") == "music" and e.get("action") in ("stop", "pause")), None)
    return play, stop


def offset_of(samples, events, kind):
    """Audio seconds minus game seconds, from the first sound of the run."""
    onset = first_sound(samples)
    if kind == "music":
        t = music_window(events)[0]
    else:
        t = next((e["time"] for e in events if e.get("event") == "sound" and not e.get("muted")), None)
    if onset is None or t is None:
        return None
    return onset - t


def pause_run(build, out, level, frames):
    """The game window loses focus to a second window for PAUSE_S seconds, then gets it back."""
    pause_s = 3.0

    def during(cmd, env):
        script = os.path.join(out, "pause.sh")
        other = [cmd[0], "--data-dir", os.path.join(out, "other-data"), "--scene", "Home", "--frames", "100000"]
        os.makedirs(os.path.join(out, "other-data"), exist_ok=True)
        with open(script, "w") as f:
            f.write("set -e\n")
            f.write('"$@" & GAME=$!\n')
            f.write("sleep 4\n")
            f.write("GW=$(xdotool search --sync --onlyvisible --pid $GAME | head -1)\n")
            f.write("SDL_AUDIODRIVER=dummy %s & OTHER=$!\n" % " ".join(other))
            f.write("OW=$(xdotool search --sync --onlyvisible --pid $OTHER | head -1)\n")
            f.write("xdotool windowfocus --sync $GW\nsleep 1\n")
            f.write("date +%s.%N > " + os.path.join(out, "pause_from") + "\n")
            f.write("xdotool windowfocus --sync $OW\nsleep %s\n" % pause_s)
            f.write("date +%s.%N > " + os.path.join(out, "pause_to") + "\n")
            f.write("xdotool windowfocus --sync $GW\n")
            f.write("wait $GAME\nkill $OTHER\n")
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash", script] + cmd, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    samples, events = run(build, out, "pause", level, frames, [], during=during, autoplay=False)
    # The longest stretch of exact silence after the music started, and what follows it.
    start = first_sound(samples) or 0.0
    best, run_start, best_at = 0, None, 0
    i0 = int(start * RATE) * 2
    for i in range(i0, len(samples), 2):
        if samples[i] == 0.0 and samples[i + 1] == 0.0:
            if run_start is None:
                run_start = i
        elif run_start is not None:
            if i - run_start > best:
                best, best_at = i - run_start, run_start
            run_start = None
    silent_s = best / 2 / RATE
    at_s = best_at / 2 / RATE
    after = window_stats(samples, at_s + silent_s, at_s + silent_s + 0.5)
    before = window_stats(samples, max(0.0, at_s - 0.5), at_s)
    pauses = [e for e in events if e.get("event") in ("app_pause", "paused", "pause")]
    return {"focus_lost_s": pause_s, "longest_silence_s": round(silent_s, 3), "silence_starts_s": round(at_s, 3),
            "rms_db_before": before and round(before["rms_db"], 1), "rms_db_after": after and round(after["rms_db"], 1),
            "pause_events": len(pauses)}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build")
    p.add_argument("out")
    p.add_argument("--level", type=int, default=30, help="level whose music is measured")
    p.add_argument("--smash-level", type=int, default=1, help="level the bot smashes through")
    p.add_argument("--frames", type=int, default=900)
    p.add_argument("--skip-pause", action="store_true")
    p.add_argument("--only-pause", action="store_true")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    report = {"music_level": a.level, "smash_level": a.smash_level}
    if a.only_pause:
        print(json.dumps({"pause": pause_run(a.build, a.out, a.level, 1200)}, indent=2))
        return

    # The music alone over a level left to bounce (no input: it plays until the time runs out);
    # the smash runs of the bot, whose early levels it gets through even at a window's frame rate.
    music, music_events = run(a.build, a.out, "music", a.level, a.frames, ["QMOOR_SOUND=0"], autoplay=False)
    effects, effect_events = run(a.build, a.out, "effects", a.smash_level, a.frames, ["QMOOR_MUSIC=0"])
    full, full_events = run(a.build, a.out, "full", a.smash_level, a.frames, [])

    mo = offset_of(music, music_events, "music")
    play, stop = music_window(music_events)
    if mo is None or play is None:
        sys.exit("measure_mix: the music run has no music")
    stop = stop if stop is not None else len(music) / 2 / RATE - mo
    m = window_stats(music, play + mo + 0.6, stop + mo)
    report["music_alone"] = {k: round(v, 3) for k, v in m.items()}

    eo = offset_of(effects, effect_events, "effects")
    fo = offset_of(full, full_events, "music")
    runs = smash_runs(effect_events)
    report["smash_runs"] = len(runs)
    rows = []
    for a0, b0 in runs:
        e = window_stats(effects, a0 + eo, b0 + eo)
        rows.append({"from_s": round(a0, 2), "to_s": round(b0, 2), "effects_rms_db": round(e["rms_db"], 1),
                     "effects_peak_db": round(e["peak_db"], 1)})
    report["smash_run_windows"] = rows
    longest = max(runs, key=lambda r: r[1] - r[0]) if runs else None
    if longest:
        e = window_stats(effects, longest[0] + eo, longest[1] + eo)
        report["longest_smash_run_effects"] = {k: round(v, 3) for k, v in e.items()}
        report["music_minus_smash_db"] = round(m["rms_db"] - e["rms_db"], 1)
    fs = window_stats(full, 0.0, len(full) / 2 / RATE)
    report["full_mix_whole_session"] = {k: round(v, 4) for k, v in fs.items()}
    report["clipped_samples"] = sum(1 for x in full if abs(x) >= 0.999)
    report["offsets_s"] = {"music": round(mo, 3), "effects": eo and round(eo, 3), "full": fo and round(fo, 3)}
    if not a.skip_pause:
        report["pause"] = pause_run(a.build, a.out, a.level, 1200)
    print(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()
