"""Paths, the simulator and the timed spawn that every measurement of bench/run uses."""
import contextlib
import os
import signal
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
BUILD = ROOT / "build-bench"
BIN = BUILD / "bin"


class BenchError(RuntimeError):
    pass


def log(text):
    print(text, file=sys.stderr, flush=True)


def key_values(text):
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


@contextlib.contextmanager
def simulator(*options, transcript=None):
    """ardel33-sim with `options`; yields the path of its port."""
    args = [str(BIN / "ardel33-sim"), *options]
    if transcript:
        args += ["--transcript", str(transcript)]
    sim = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    try:
        port = sim.stdout.readline().strip()
        if not port:
            raise BenchError("ardel33-sim printed no port: " + " ".join(options))
        yield port
    finally:
        sim.send_signal(signal.SIGTERM)
        try:
            sim.wait(timeout=10)
        except subprocess.TimeoutExpired:
            sim.kill()
            sim.wait()
        sim.stdout.close()


def spawn(args, timeout, watch=None, env=None, out=None):
    """Runs args under ardel-bench-spawn: wall, CPU, context switches, peak memory and the time
    `watch` appeared (a text, or a list of them: watch_s, watch_s_2, ...)."""
    cmd = [str(BIN / "ardel-bench-spawn"), "--timeout", str(timeout)]
    for text in [watch] if isinstance(watch, str) else (watch or []):
        cmd += ["--watch", text]
    if out:
        cmd += ["--out", str(out)]
    done = subprocess.run(cmd + ["--", *args], check=True, capture_output=True, text=True,
                          env={**os.environ, **(env or {})})
    r = key_values(done.stdout)
    result = {k: float(v) for k, v in r.items()}
    if result["timed_out"]:
        raise BenchError(f"{Path(args[0]).name} did not end within {timeout} s")
    return result


def cpu_s(result):
    return result["user_s"] + result["sys_s"]


def require_success(result, what, out):
    if result["status"] != 0:
        tail = Path(out).read_text(errors="replace").splitlines()[-3:]
        raise BenchError(f"{what} ended with status {int(result['status'])}: {' | '.join(tail)}")
