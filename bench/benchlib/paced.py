"""Updates against loggers paced at 9600 baud: one alone, and a bench of them at once."""
from concurrent.futures import ThreadPoolExecutor
from contextlib import ExitStack

from .procs import BIN, cpu_s, log, require_success, simulator, spawn
from .wire import line_floor, paced_floor_s

TIMEOUT_PACED_S = 1800  # only catches a hang


def cli_args(port):
    return [str(BIN / "ardel33-cli"), "--port", port, "--max-restarts", "0"]


def judge(r, transcript, out, c, what):
    """The run's figures against the floor of what it put on the line."""
    require_success(r, what, out)
    chars, retried = line_floor(transcript, c)
    floor_s = paced_floor_s(chars, c)
    return {"ratio": r["wall_s"] / floor_s, "wall_s": r["wall_s"], "floor_s": floor_s, "chars": chars,
            "cpu_s": cpu_s(r), "nvcsw": r["nvcsw"], "retries": retried}


def measure_paced(runs, c, work):
    """One update at a time; a list of judged runs."""
    results = []
    for i in range(runs):
        transcript, out = work / f"paced-{i}.txt", work / f"paced-{i}.out"
        with simulator("--paced", transcript=transcript) as port:
            r = spawn(cli_args(port), TIMEOUT_PACED_S, out=out)
        results.append(judge(r, transcript, out, c, "paced update"))
        j = results[-1]
        log(f"  paced run {i + 1}: wall {j['wall_s']:.1f} s, floor {j['floor_s']:.1f} s ({j['chars']} characters), "
            f"cpu {j['cpu_s']:.2f} s, {int(j['nvcsw'])} voluntary switches, {j['retries']} retries")
    return results


def measure_paced_bench(count, c, work):
    """`count` updates at once, each on a simulated logger of its own; a list of judged runs."""
    with ExitStack() as stack:
        ports = [stack.enter_context(simulator("--paced", transcript=work / f"bench-{i}.txt")) for i in range(count)]
        with ThreadPoolExecutor(max_workers=count) as pool:
            runs = list(pool.map(lambda i: spawn(cli_args(ports[i]), TIMEOUT_PACED_S, out=work / f"bench-{i}.out"),
                                 range(count)))
    results = [judge(r, work / f"bench-{i}.txt", work / f"bench-{i}.out", c, f"paced update {i + 1} of {count}")
               for i, r in enumerate(runs)]
    for i, j in enumerate(results):
        log(f"  logger {i + 1} of {count}: wall {j['wall_s']:.1f} s, ratio {j['ratio']:.4f}, cpu {j['cpu_s']:.2f} s, "
            f"{j['retries']} retries")
    return results
