"""Where the time of each exchange goes: the simulator's answer log (when each answer's last byte
reached the port, and when the line would have delivered it) beside the trace of the updater's
reads (ardel-bench-exchanges). Times are nanoseconds of the monotonic clock in both.

    python3 -m benchlib.exchanges TRACE ANSWERLOG
"""
import statistics
import sys
from pathlib import Path

CHAR_NS = 10 * 1e9 / 9600


def read_trace(path):
    """Each read with the write before it: (write_end, write_count, start, ret, requested, received, switches)."""
    reads, last_write = [], None
    for line in Path(path).read_text().splitlines():
        f = line.split()
        if f[0] == "W":
            last_write = (int(f[1]), int(f[2]))
        elif f[0] == "R" and last_write:
            reads.append((*last_write, int(f[1]), int(f[2]), int(f[3]), int(f[4]), int(f[5])))
            last_write = None  # a second read after the same request is not timed from it
    return reads


def read_answers(path):
    return [tuple(int(x) for x in line.split()) for line in Path(path).read_text().splitlines() if line.strip()]


def pair(reads, answers):
    """Each read with its answer, in order: a run without faults reads every answer once."""
    if len(reads) != len(answers):
        raise ValueError(f"{len(reads)} reads but {len(answers)} answers: not a run without faults")
    out = []
    for (write_end, wrote, start, ret, requested, received, switches), (written, _, size) in zip(reads, answers):
        if received != requested or size != requested:
            raise ValueError("a read that did not get its whole answer")
        earliest = write_end + (wrote + requested) * CHAR_NS
        out.append({"earliest": earliest, "written": written, "returned": ret, "switches": switches,
                    "other_end_ms": (written - earliest) / 1e6, "reader_ms": (ret - written) / 1e6})
    return out


def quantiles(values):
    v = sorted(values)
    at = lambda q: v[min(len(v) - 1, int(q * len(v)))]
    return {"median": statistics.median(v), "p90": at(0.9), "p99": at(0.99), "max": v[-1], "sum": sum(v)}


def summary(paired):
    return {"exchanges": len(paired),
            "other_end": quantiles([p["other_end_ms"] for p in paired]),
            "reader": quantiles([p["reader_ms"] for p in paired]),
            "switches_per_read": statistics.mean(p["switches"] for p in paired),
            "reads_over_2ms": sum(p["reader_ms"] > 2 for p in paired)}


def describe(s):
    o, r = s["other_end"], s["reader"]
    return (f"{s['exchanges']} exchanges; last character after the earliest moment: median {o['median']:.3f} ms, "
            f"p90 {o['p90']:.3f}, p99 {o['p99']:.3f}, max {o['max']:.1f}, sum {o['sum'] / 1000:.2f} s; "
            f"read returned after the last character: median {r['median']:.3f} ms, p90 {r['p90']:.3f}, "
            f"p99 {r['p99']:.3f}, max {r['max']:.1f}, sum {r['sum'] / 1000:.2f} s ({s['reads_over_2ms']} over 2 ms); "
            f"{s['switches_per_read']:.2f} voluntary switches per read")


def analyse(trace, answer_log):
    return summary(pair(read_trace(trace), read_answers(answer_log)))


if __name__ == "__main__":
    print(describe(analyse(sys.argv[1], sys.argv[2])))
