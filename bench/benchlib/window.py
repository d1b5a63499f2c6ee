"""The window program: start-up and peak memory offscreen and on an X server, and its CPU time
over an update at line rate."""
import contextlib
import os
import shutil
import subprocess

from .procs import BIN, BUILD, BenchError, cpu_s, log, require_success, simulator, spawn
from .wire import line_floor, paced_floor_s

WINDOW_TARGET = "ardel-bench-window"
TIMEOUT_WINDOW_S = 120
TIMEOUT_PACED_S = 1800
X_SERVER_START_S = 30


def intern_access_number():
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("ARDEL_INTERN_ACCESS:"):
            return line.split("=", 1)[1]
    raise BenchError("ARDEL_INTERN_ACCESS is not in the build's cache")


@contextlib.contextmanager
def x_server():
    """A virtual X server on a display number it picks itself; yields the DISPLAY value, or None
    when Xvfb is not installed."""
    if not shutil.which("Xvfb"):
        yield None
        return
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                               "1280x1024x24"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as f:
            number = f.readline().strip()  # written once the server accepts clients
        if not number:
            raise BenchError("Xvfb did not start")
        yield f":{number}"
    finally:
        server.terminate()
        try:
            server.wait(timeout=X_SERVER_START_S)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def window_env(work, display, intern_number=None):
    """Offscreen (display None) or on `display` through xcb, with a settings folder of its own:
    empty, or switching internal mode on."""
    config = work / ("config-intern" if intern_number else "config-plain")
    (config / "Tavenor").mkdir(parents=True, exist_ok=True)
    if intern_number:
        (config / "Tavenor" / "Ardel.conf").write_text(f"[General]\nintern={intern_number}\n")
    runtime = work / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    platform = {"QT_QPA_PLATFORM": "xcb", "DISPLAY": display} if display else {"QT_QPA_PLATFORM": "offscreen"}
    return {**platform, "XDG_CONFIG_HOME": str(config), "XDG_RUNTIME_DIR": str(runtime)}


def measure_window(runs, work, display):
    """(start-up times in ms, peak memory after an update in MB) on one platform."""
    window = str(BIN / WINDOW_TARGET)
    where = display or "offscreen"
    startup = []
    for i in range(runs):
        r = spawn([window], TIMEOUT_WINDOW_S, watch="idle", env={**window_env(work, display), "ARDEL_EXIT_AT_IDLE": "1"})
        if r["watch_s"] < 0:
            raise BenchError(f"the window never reached its first idle moment ({where})")
        startup.append(r["watch_s"] * 1000)
        log(f"  window start-up {i + 1} ({where}): {startup[-1]:.0f} ms")
    memory = []
    env = {**window_env(work, display, intern_access_number()), "ARDEL_UPDATE_AT_IDLE": "1"}
    for i in range(runs):
        out = work / f"window-{i}.out"
        with simulator() as port:
            r = spawn([window, f"port:{port}"], TIMEOUT_WINDOW_S, watch="ended", env=env, out=out)
        require_success(r, f"window update ({where})", out)
        memory.append(r["maxrss_kb"] / 1024)
        log(f"  window update {i + 1} ({where}): peak {memory[-1]:.1f} MB")
    return startup, memory


def measure_window_paced(c, work, display):
    """One update from the window, internal mode (log window shown), against a paced logger."""
    transcript, out = work / "window-paced.txt", work / "window-paced.out"
    env = {**window_env(work, display, intern_access_number()), "ARDEL_UPDATE_AT_IDLE": "1"}
    with simulator("--paced", transcript=transcript) as port:
        r = spawn([str(BIN / WINDOW_TARGET), f"port:{port}"], TIMEOUT_PACED_S, watch="ended", env=env, out=out)
    require_success(r, "paced window update", out)
    chars, _ = line_floor(transcript, c)
    result = {"cpu_s": cpu_s(r), "nvcsw": r["nvcsw"], "ratio": r["wall_s"] / paced_floor_s(chars, c)}
    log(f"  paced window update ({display or 'offscreen'}): wall {r['wall_s']:.1f} s, cpu {result['cpu_s']:.2f} s")
    return result
