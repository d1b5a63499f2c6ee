"""Updates against loggers paced at 9600 baud: one alone, and a bench of them at once; directly on
the simulator's pseudo-terminal, or through its simulated USB adapter (--adapter-latency)."""
from concurrent.futures import ThreadPoolExecutor
from contextlib import ExitStack

from .procs import BIN, cpu_s, log, require_success, simulator, spawn
from .wire import line_floor, paced_floor_s, read_transcript

TIMEOUT_PACED_S = 1800  # only catches a hang


def cli_args(port):
    return [str(BIN / "ardel33-cli"), "--port", port, "--max-restarts", "0"]


def sim_options(adapter_ms=None):
    """The simulator paced at 9600 baud, behind an adapter with that latency timer if given."""
    return ["--paced"] + ([] if adapter_ms is None else ["--adapter-latency", str(adapter_ms)])


def judge(r, transcript, out, c, what):
    """The run's figures against the floor of what it put on the line."""
    require_success(r, what, out)
    chars, retried = line_floor(transcript, c)
    floor_s = paced_floor_s(chars, c)
    exchanges = len(read_transcript(transcript))  # every item the logger received
    return {"ratio": r["wall_s"] / floor_s, "wall_s": r["wall_s"], "floor_s": floor_s, "chars": chars,
            "cpu_s": cpu_s(r), "nvcsw": r["nvcsw"], "retries": retried, "switches_per_exchange": r["nvcsw"] / exchanges}


def describe(j):
    return (f"wall {j['wall_s']:.1f} s, floor {j['floor_s']:.1f} s ({j['chars']} characters), ratio {j['ratio']:.4f}, "
            f"cpu {j['cpu_s']:.2f} s, {int(j['nvcsw'])} voluntary switches, {j['retries']} retries")


def measure_paced(runs, c, work, adapter_ms=None):
    """One update at a time; a list of judged runs."""
    results = []
    name = "paced" if adapter_ms is None else f"adapter-{adapter_ms}ms"
    for i in range(runs):
        transcript, out = work / f"{name}-{i}.txt", work / f"{name}-{i}.out"
        with simulator(*sim_options(adapter_ms), transcript=transcript) as port:
            r = spawn(cli_args(port), TIMEOUT_PACED_S, out=out)
        results.append(judge(r, transcript, out, c, f"{name} update"))
        log(f"  {name} run {i + 1}: {describe(results[-1])}")
    return results


def measure_paced_bench(count, c, work, adapter_ms=None):
    """`count` updates at once, each on a simulated logger of its own; a list of judged runs."""
    name = "bench" if adapter_ms is None else f"bench-{adapter_ms}ms"
    with ExitStack() as stack:
        ports = [stack.enter_context(simulator(*sim_options(adapter_ms), transcript=work / f"{name}-{i}.txt"))
                 for i in range(count)]
        with ThreadPoolExecutor(max_workers=count) as pool:
            runs = list(pool.map(lambda i: spawn(cli_args(ports[i]), TIMEOUT_PACED_S, out=work / f"{name}-{i}.out"),
                                 range(count)))
    results = [judge(r, work / f"{name}-{i}.txt", work / f"{name}-{i}.out", c, f"paced update {i + 1} of {count}")
               for i, r in enumerate(runs)]
    for i, j in enumerate(results):
        log(f"  logger {i + 1} of {count}: {describe(j)}")
    return results
