"""A busy computer on demand: one process of normal priority per CPU this benchmark may use (its
affinity, which taskset can narrow), each a loop that does nothing but run, bounded in time so
that none outlives the benchmark."""
import contextlib
import os
import subprocess

LOOP = "while :; do :; done"


@contextlib.contextmanager
def busy_cpus(limit_s, count=None):
    """Keeps `count` (default: every) CPU busy for at most `limit_s` seconds, or until the block ends."""
    loops = [subprocess.Popen(["timeout", str(int(limit_s)), "sh", "-c", LOOP])
             for _ in range(count or len(os.sched_getaffinity(0)))]
    try:
        yield
    finally:
        for p in loops:
            p.terminate()
        for p in loops:
            p.wait()
