"""The service bench (row 11): sixteen simulated loggers paced at 9600 baud, plugged one after
another as links into the folder that `ardel33-cli --watch-dir` watches, each updated in a process
of its own. Per update its time (from its service record) against the floor of what it put on the
line (from the simulator's timed transcript, the bench's probes before and after left out), the
time from the link appearing to the first wake-up frame the logger heard, and the bench process's
own CPU time and peak memory (from /proc, its updates' processes not included)."""
import json
import os
import signal
import subprocess
import time
from contextlib import ExitStack
from pathlib import Path

from .procs import BIN, BenchError, log, simulator
from .wire import DATA_LINES, first_attempts, paced_floor_s, wire_bytes

LOGGERS = 16
PLUG_EVERY_S = 3
TIMEOUT_S = 1800  # only catches a hang
FINISH_ITEM = ":0100000533C7"  # generation 3's finish request: the final identify follows it
OLD_LOGGER = ["--app-version", "0x0340", "--image-version", "0x0350"]


def _timed_items(path):
    """(nanoseconds, item) of each item the logger received."""
    items = []
    for line in Path(path).read_text().splitlines():
        stamp, _, item = line.partition(" ")
        if item:
            items.append((int(stamp), item.strip()))
    return items


def _run_items(items):
    """The items of the update itself: after the probe that found the logger (two wake-up frames
    and an identify), up to the identify after the restart."""
    texts = [item for _, item in items]
    if FINISH_ITEM not in texts:
        raise BenchError("an update did not reach its finish request")
    return texts[3:texts.index(FINISH_ITEM) + 2]


def _own_cpu_and_memory(pid):
    """CPU seconds of the process itself (its children not counted) and its peak resident memory."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu_s = (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
    peak_kb = next(int(l.split()[1]) for l in Path(f"/proc/{pid}/status").read_text().splitlines()
                   if l.startswith("VmHWM:"))
    return cpu_s, peak_kb / 1024


def _outcomes(out_path):
    events = []
    for line in Path(out_path).read_text().splitlines():
        try:
            events.append(json.loads(line))
        except json.JSONDecodeError:
            continue
    return [e for e in events if e.get("event") == "outcome"]


def measure_service_bench(c, work):
    folder, out_path, records = work / "sockets", work / "service-bench.out", work / "service-bench.jsonl"
    folder.mkdir()
    with ExitStack() as stack:
        timed = [work / f"service-bench-{i}.timed" for i in range(LOGGERS)]
        ports = [stack.enter_context(simulator("--paced", *OLD_LOGGER, "--timed-transcript", str(timed[i])))
                 for i in range(LOGGERS)]
        with open(out_path, "w") as out:
            bench = subprocess.Popen([str(BIN / "ardel33-cli"), "--watch-dir", str(folder), "--json",
                                      "--records", str(records)], stdout=out, stderr=subprocess.STDOUT)
        try:
            plugged_ns = []
            for i, port in enumerate(ports):
                (folder / f"socket-{i:02}").symlink_to(port)
                plugged_ns.append(time.monotonic_ns())
                time.sleep(PLUG_EVERY_S)
            deadline = time.monotonic() + TIMEOUT_S
            while len(_outcomes(out_path)) < LOGGERS:
                if bench.poll() is not None or time.monotonic() > deadline:
                    raise BenchError("the service bench did not update its loggers")
                time.sleep(1)
            cpu_s, peak_mb = _own_cpu_and_memory(bench.pid)
            bench.send_signal(signal.SIGINT)
            status = bench.wait(timeout=60)
        finally:
            if bench.poll() is None:
                bench.kill()
                bench.wait()
    if status != 0 or any(o.get("ending") != "completed" for o in _outcomes(out_path)):
        raise BenchError(f"the service bench ended with status {status}: not every update completed")
    durations = {}
    for line in records.read_text().splitlines():
        r = json.loads(line)
        durations[r["port"]] = r["duration_s"]
    updates = []
    for i in range(LOGGERS):
        items = _timed_items(timed[i])
        run = _run_items(items)
        once = first_attempts(run)
        chars, lines = wire_bytes(once, c["frame_size"])
        if lines != DATA_LINES:
            raise BenchError(f"update {i + 1} sent {lines} different data lines, not {DATA_LINES}")
        floor_s = paced_floor_s(chars, c)
        wall_s = durations[str(folder / f"socket-{i:02}")]
        updates.append({"ratio": wall_s / floor_s, "wall_s": wall_s, "retries": len(run) - len(once),
                        "to_wake_up_s": (items[0][0] - plugged_ns[i]) / 1e9})
        log(f"  logger {i + 1}: {wall_s:.1f} s, ratio {updates[-1]['ratio']:.4f}, "
            f"wake-up {updates[-1]['to_wake_up_s'] * 1000:.0f} ms after its link")
    return {"updates": updates, "cpu_s": cpu_s, "peak_mb": peak_mb}
