"""Prints one table from the JSON files that Google Benchmark programs wrote."""
import json
import os
import sys

# The speed goals: (label, benchmark, how the figure is read from its run).
GOALS = (
    ("whole plug-in, 48 kHz stereo, ms CPU per s of audio",
     "processBlocks/rate:48000/channels:2/block:256", lambda run: 1000.0 / run["realtime_factor"]),
    ("denoiser alone, 48 kHz stereo, ns per sample per channel",
     "denoiseBlocks/rate:48000/channels:2/block:256", lambda run: run["per_sample"] * 1e9),
    ("denoiser alone, 48 kHz mono, ns per sample",
     "denoiseBlocks/rate:48000/channels:1/block:256", lambda run: run["per_sample"] * 1e9),
    ("whole plug-in, 48 kHz mono, ns per sample",
     "processBlocks/rate:48000/channels:1/block:256", lambda run: run["per_sample"] * 1e9),
    ("32-sample blocks, 48 kHz stereo, 99.9th-percentile block, % of period",
     "blockPercentile/rate:48000/channels:2/block:32", lambda run: run["p999_block_percent"]),
)


def describe(value, unit):
    if unit == "s":
        for scale, name in ((1e-9, "ns"), (1e-6, "us"), (1e-3, "ms")):
            if value < scale * 1000:
                return f"{value / scale:.1f} {name}"
        return f"{value:.2f} s"
    return f"{value:.1f}{unit}"


def runs(path):
    with open(path) as f:
        data = json.load(f)
    return [run for run in data.get("benchmarks", []) if run.get("run_type") != "aggregate"]


def goal_figures(paths):
    figures = {}
    for path in paths:
        for run in runs(path):
            for label, name, read in GOALS:
                if run["name"].startswith(name):
                    figures[label] = read(run)
    return figures


def print_goals(after_paths, before_paths):
    before, after = goal_figures(before_paths), goal_figures(after_paths)
    width = max(len(label) for label, _, _ in GOALS)
    print()
    print(f"{'goal figure':<{width}}  {'before':>8}  {'after':>8}  after/before")
    print(f"{'-' * width}  {'-' * 8}  {'-' * 8}  {'-' * 12}")
    for label, _, _ in GOALS:
        if label in before and label in after:
            print(f"{label:<{width}}  {before[label]:8.2f}  {after[label]:8.2f}  {after[label] / before[label]:12.3f}")


def main(paths):
    before_paths = [p for p in paths if os.path.basename(os.path.dirname(p)) == "before"]
    after_paths = [p for p in paths if p not in before_paths]
    rows = []
    for path in after_paths:
        for run in runs(path):
            time_unit = run.get("time_unit", "ns")
            to_seconds = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[time_unit]
            if "manual_time" in run["name"]:
                # Timed by the benchmark itself (on another thread), so the CPU time of the
                # benchmark's own thread says nothing.
                figures = [f"time {describe(run['real_time'] * to_seconds, 's')}"]
            else:
                figures = [f"cpu {describe(run['cpu_time'] * to_seconds, 's')}"]
            for key, value in sorted(run.items()):
                if key in ("per_sample", "per_round_trip", "per_frame"):
                    figures.append(f"{key.replace('_', ' ')} {describe(value, 's')}")
                elif key == "realtime_factor":
                    figures.append(f"real-time x{value:,.0f}")
                elif key == "p999_block_percent":
                    figures.append(f"99.9th-percentile block {value:.2f} % of period")
                elif key.endswith("_ms"):
                    figures.append(f"{key[:-3].replace('_', ' ')} {value:.2f} ms")
            rows.append((run["name"], "; ".join(figures)))

    width = max(len(name) for name, _ in rows) if rows else 10
    print(f"{'benchmark':<{width}}  figures")
    print(f"{'-' * width}  {'-' * 60}")
    for name, figures in rows:
        print(f"{name:<{width}}  {figures}")
    if before_paths:
        print_goals(after_paths, before_paths)


if __name__ == "__main__":
    main(sys.argv[1:])
