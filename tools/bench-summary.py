"""Prints one table from the JSON files that Google Benchmark programs wrote."""
import json
import os
import sys

PROCESS_STEREO = "processBlocks/rate:48000/channels:2/block:256"
DENOISE_STEREO = "denoiseBlocks/rate:48000/channels:2/block:256"
PEER_STEREO = "peerGateBlocks/rate:48000/channels:2/block:256"
PEER_PREFIX = "peerGateBlocks/"


def gate_vs_peer(find):
    # Tarvelo's gate has no benchmark of its own: the whole processor less the
    # denoiser is the gate plus the processor's own share of a block. Both come
    # from the same run, as does LSP Gate's, so the machine's load of those minutes
    # weighs on all three alike.
    gate = find(PROCESS_STEREO)["per_sample"] - find(DENOISE_STEREO)["per_sample"]
    return gate / find(PEER_STEREO)["per_sample"]


def chain_vs_plugin(quantum):
    # The filter-chain's whole process (the plug-in, PipeWire's streams and conversions
    # around it) against the plug-in alone hosted through lilv in blocks of the quantum.
    return lambda find: (find(f"lv2Blocks/rate:48000/block:{quantum}")["realtime_factor"]
                         / find(f"microphoneChain/rate:48000/quantum:{quantum}")["realtime_factor"])


# The speed goals and the peer beside them: (label, how the figure is read, whether
# it changes with Tarvelo's code). find(name) gives the run of that benchmark.
GOALS = (
    ("whole plug-in, 48 kHz stereo, ms CPU per s of audio",
     lambda find: 1000.0 / find(PROCESS_STEREO)["realtime_factor"], True),
    ("denoiser alone, 48 kHz stereo, ns per sample per channel",
     lambda find: find(DENOISE_STEREO)["per_sample"] * 1e9, True),
    ("denoiser alone, 48 kHz mono, ns per sample",
     lambda find: find("denoiseBlocks/rate:48000/channels:1/block:256")["per_sample"] * 1e9, True),
    ("whole plug-in, 48 kHz mono, ns per sample",
     lambda find: find("processBlocks/rate:48000/channels:1/block:256")["per_sample"] * 1e9, True),
    ("32-sample blocks, 48 kHz stereo, 99.9th-percentile block, % of period",
     lambda find: find("blockPercentile/rate:48000/channels:2/block:32")["p999_block_percent"], True),
    ("  the same for fixed arithmetic of the same mean cost (the machine's floor)",
     lambda find: find("blockPercentile/rate:48000/channels:2/block:32")["p999_fixed_work_percent"], True),
    ("gate alone vs LSP Gate, 48 kHz stereo (ratio of ns per sample)", gate_vs_peer, True),
    ("LSP Gate, 48 kHz stereo, ms CPU per s of audio",
     lambda find: 1000.0 / find(PEER_STEREO)["realtime_factor"], False),
    ("microphone's filter-chain process, quantum 32, ms CPU per s of audio",
     lambda find: 1000.0 / find("microphoneChain/rate:48000/quantum:32")["realtime_factor"], True),
    ("  against the plug-in alone in 32-sample blocks (ratio of CPU)", chain_vs_plugin(32), True),
    ("microphone's filter-chain process, quantum 1024, ms CPU per s of audio",
     lambda find: 1000.0 / find("microphoneChain/rate:48000/quantum:1024")["realtime_factor"], True),
    ("  against the plug-in alone in 1024-sample blocks (ratio of CPU)", chain_vs_plugin(1024), True),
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


def goal_figures(all_runs):
    def find(name):
        for run in all_runs:
            if run["name"].startswith(name) and not run.get("error_occurred"):
                return run
        raise KeyError(name)

    figures = {}
    for label, read, _ in GOALS:
        try:
            figures[label] = read(find)
        except (KeyError, ZeroDivisionError):
            pass
    return figures


def print_goals(after_paths, before_paths):
    after_runs = [run for path in after_paths for run in runs(path)]
    before_runs = [run for path in before_paths for run in runs(path)]
    after = goal_figures(after_runs)
    if not after:
        return
    width = max(len(label) for label, _, _ in GOALS)
    print()
    if not before_paths:
        print(f"{'goal figure':<{width}}  {'now':>8}")
        print(f"{'-' * width}  {'-' * 8}")
        for label, _, _ in GOALS:
            if label in after:
                print(f"{label:<{width}}  {after[label]:8.2f}")
        return

    # The peer is not built at the earlier commit: its one run, beside today's, is
    # what the earlier gate is set against too.
    before = goal_figures(before_runs + [run for run in after_runs if run["name"].startswith(PEER_PREFIX)])
    print(f"{'goal figure':<{width}}  {'before':>8}  {'after':>8}  after/before")
    print(f"{'-' * width}  {'-' * 8}  {'-' * 8}  {'-' * 12}")
    for label, _, compares in GOALS:
        if not compares and label in after:
            print(f"{label:<{width}}  {'':>8}  {after[label]:8.2f}")
        elif label in before and label in after:
            print(f"{label:<{width}}  {before[label]:8.2f}  {after[label]:8.2f}  {after[label] / before[label]:12.3f}")


def main(paths):
    before_paths = [p for p in paths if os.path.basename(os.path.dirname(p)) == "before"]
    after_paths = [p for p in paths if p not in before_paths]
    rows = []
    for path in after_paths:
        for run in runs(path):
            time_unit = run.get("time_unit", "ns")
            to_seconds = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[time_unit]
            if run.get("error_occurred"):
                # A program that could not run a benchmark (the peer not installed)
                # says why instead of timing nothing.
                rows.append((run["name"], f"not run: {run.get('error_message', '')}"))
                continue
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
    print_goals(after_paths, before_paths)


if __name__ == "__main__":
    main(sys.argv[1:])
