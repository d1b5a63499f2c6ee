"""The paced read on a quiet and on a busy computer (rows 9): the paced update of ardel33-cli
directly on the simulator and through its USB adapter at 1 and 16 ms, the best a host can do
(each echo taken the moment it is whole, bench/best_case_host.cpp), and where the time of each
exchange goes (bench/exchange_trace.cpp against the simulator's --answer-log), each with the CPUs
quiet and with every CPU kept busy (benchlib.busy). With `before`, another build's ardel33-cli
(or ardel-bench-exchanges) runs beside each measured one, at the same time and under the same
load, for the figures before a change: beside the traced update quiet and busy, and beside each
paced update on the busy computer (a quiet row is one update alone)."""
from concurrent.futures import ThreadPoolExecutor
from contextlib import nullcontext

from . import exchanges, paced
from .busy import busy_cpus
from .procs import BIN, ROOT, BenchError, key_values, log, simulator, spawn

UPDATE_FILE = ROOT / "firmware" / "ARDEL33_V3_80_PF15_PR19_BL3_0.upd"
ADAPTERS_MS = (None, 1, 16)  # none: the logger straight on the pseudo-terminal
BENCH_LOGGERS, BENCH_ADAPTER_MS = 8, 1  # a service bench: eight at once through adapters at 1 ms
BUSY_LIMIT_S = 1200          # longer than any one measurement here; only bounds a forgotten loop


def _cli_run(cli, name, adapter_ms, c, work):
    transcript, out = work / f"{name}.txt", work / f"{name}.out"
    with simulator(*paced.sim_options(adapter_ms), transcript=transcript) as port:
        r = spawn([str(cli), *paced.cli_args(port)[1:]], paced.TIMEOUT_PACED_S, out=out)
    return paced.judge(r, transcript, out, c, name)


def _traced_run(exe, name, work):
    answers, trace, out = work / f"{name}.answers", work / f"{name}.trace", work / f"{name}.out"
    with simulator("--paced", "--answer-log", str(answers)) as port:
        r = spawn([str(exe), port, str(trace)], paced.TIMEOUT_PACED_S, out=out)
    if r["status"] != 0:
        raise BenchError(f"traced update {name} failed")
    return exchanges.analyse(trace, answers)


def _best_run(name, work):
    trace = work / f"{name}.trace"
    with simulator("--paced", "--start-in-bootloader") as port:
        r = spawn([str(BIN / "ardel-bench-best-host"), port, str(UPDATE_FILE), str(trace)], paced.TIMEOUT_PACED_S,
                  out=work / f"{name}.out")
    values = key_values((work / f"{name}.out").read_text())
    if r["status"] != 0:
        raise BenchError("the best-case host failed")
    return {k: float(v) for k, v in values.items()}


def _side_by_side(jobs):
    """Runs the jobs (callables) at the same time; their results in order."""
    with ThreadPoolExecutor(max_workers=len(jobs)) as pool:
        return list(pool.map(lambda job: job(), jobs))


def _under(condition):
    return busy_cpus(BUSY_LIMIT_S) if condition == "busy" else nullcontext()


def measure_line(c, work, before=None, before_traced=None):
    """{condition: {"cli": {adapter: (after, before)}, "best": figures, "traced": (after, before)}}."""
    results = {}
    for condition in ("quiet", "busy"):
        r = results[condition] = {"cli": {}}
        for ms in ADAPTERS_MS:
            what = "no adapter" if ms is None else f"{ms} ms adapter"
            log(f"{condition}: paced update, {what} (about nine minutes) ...")
            name = f"line-{condition}-{ms or 0}"
            jobs = [lambda n=name, m=ms: _cli_run(BIN / "ardel33-cli", n, m, c, work)]
            if before and condition == "busy":  # a quiet row is one update alone
                jobs.append(lambda n=name, m=ms: _cli_run(before, n + "-before", m, c, work))
            with _under(condition):
                done = _side_by_side(jobs)
            r["cli"][ms] = (done[0], done[1] if len(done) > 1 else None)
            log(f"  {paced.describe(done[0])}" + (f"; before: {paced.describe(done[1])}" if len(done) > 1 else ""))
        log(f"{condition}: the best-case host (about nine minutes) ...")
        with _under(condition):
            r["best"] = _best_run(f"best-{condition}", work)
        log(f"  ratio {r['best']['ratio']:.4f}, cpu {r['best']['cpu_s']:.2f} s")
        log(f"{condition}: traced update (about nine minutes) ...")
        jobs = [lambda: _traced_run(BIN / "ardel-bench-exchanges", f"traced-{condition}", work)]
        if before_traced:
            jobs.append(lambda: _traced_run(before_traced, f"traced-{condition}-before", work))
        with _under(condition):
            done = _side_by_side(jobs)
        r["traced"] = (done[0], done[1] if before_traced else None)
        log("  " + exchanges.describe(done[0]))
        if condition == "quiet":
            log(f"quiet: {BENCH_LOGGERS} paced updates at once through {BENCH_ADAPTER_MS} ms adapters (about nine minutes) ...")
            r["bench"] = paced.measure_paced_bench(BENCH_LOGGERS, c, work, adapter_ms=BENCH_ADAPTER_MS)
    return results
