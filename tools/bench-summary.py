"""Prints one table from the JSON files that Google Benchmark programs wrote."""
import json
import sys


def describe(value, unit):
    if unit == "s":
        for scale, name in ((1e-9, "ns"), (1e-6, "us"), (1e-3, "ms")):
            if value < scale * 1000:
                return f"{value / scale:.1f} {name}"
        return f"{value:.2f} s"
    return f"{value:.1f}{unit}"


def main(paths):
    rows = []
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for run in data.get("benchmarks", []):
            if run.get("run_type") == "aggregate":
                continue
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
                elif key.endswith("_ms"):
                    figures.append(f"{key[:-3].replace('_', ' ')} {value:.2f} ms")
            rows.append((run["name"], "; ".join(figures)))

    width = max(len(name) for name, _ in rows) if rows else 10
    print(f"{'benchmark':<{width}}  figures")
    print(f"{'-' * width}  {'-' * 60}")
    for name, figures in rows:
        print(f"{name:<{width}}  {figures}")


if __name__ == "__main__":
    main(sys.argv[1:])
