"""The Windows build under Wine: the unpaced per-line overhead of ardel33-cli.exe against the
simulator, with Wine's COM port linked to the simulator's pseudo-terminal, and paced updates
through the simulator's USB adapter."""
import os
import subprocess
from pathlib import Path

from . import paced
from .procs import ROOT, BenchError, log, require_success, simulator, spawn
from .wire import DATA_LINES, line_floor

BUILD_WINDOWS = ROOT / "build-bench-windows"
CLI_EXE = BUILD_WINDOWS / "bin" / "ardel33-cli.exe"
PREFIX = BUILD_WINDOWS / "wineprefix"
WINE_RUN = ROOT / "cmake" / "wine-run"
PACKAGES = ["windows"]  # purposes of scripts/packages
COM_PORT = "COM5"
TIMEOUT_UPDATE_S = 300
# Logged just before the start request and just before the last data line: between them lie
# as many exchanges as there are data lines, and neither Wine's start nor the procedure's pauses.
FIRST_MARK = "Update ARDEL33"
LAST_MARK = "Vector table is programmed."


def build_windows():
    """Release cross-build of ardel33-cli.exe with MinGW-w64; False when it fails."""
    subprocess.run([str(ROOT / "scripts" / "ensure-packages"), *PACKAGES], check=True)
    log("configuring build-bench-windows (MinGW-w64, Release) ...")
    configured = subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD_WINDOWS), "-G", "Ninja",
                                 "-DCMAKE_BUILD_TYPE=Release", "-DARDEL_TESTS=OFF",
                                 f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake' / 'mingw-w64-x86_64.cmake'}"],
                                stdout=subprocess.DEVNULL)
    built = configured.returncode == 0 and subprocess.run(
        ["cmake", "--build", str(BUILD_WINDOWS), "--target", "ardel33-cli"], stdout=subprocess.DEVNULL).returncode == 0
    if not built:
        log("the Windows build failed: its row is left out")
    return built


def wine(*args):
    return [str(WINE_RUN), "--prefix", str(PREFIX), *args]


def ensure_prefix():
    if not (PREFIX / "dosdevices").is_dir():
        subprocess.run(wine("wineboot", "-i"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def server_cpu_s():
    """Processor time so far of the prefix's Wine server, which carries every serial call; it works
    in a directory named after the prefix's device and inode. None when it is not running."""
    st = PREFIX.stat()
    name = f"server-{st.st_dev:x}-{st.st_ino:x}"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if Path(os.readlink(f"/proc/{pid}/cwd")).name != name:
                continue
            fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            continue
    return None


def measure_wine(runs, c, work):
    """(overhead per data line in ms, wall times in s, retried exchanges per run)."""
    ensure_prefix()
    overhead, walls, retries = [], [], []
    for i in range(runs):
        transcript, out = work / f"wine-{i}.txt", work / f"wine-{i}.out"
        link = PREFIX / "dosdevices" / COM_PORT.lower()
        with simulator("--link", str(link), transcript=transcript):
            r = spawn(wine(str(CLI_EXE), "--port", COM_PORT, "--max-restarts", "0"), TIMEOUT_UPDATE_S,
                      watch=[FIRST_MARK, LAST_MARK], out=out)
        require_success(r, "update under Wine", out)
        if r["watch_s"] < 0 or r["watch_s_2"] < 0:
            raise BenchError(f"the update under Wine did not log \"{FIRST_MARK}\" and \"{LAST_MARK}\"")
        retries.append(line_floor(transcript, c)[1])
        overhead.append((r["watch_s_2"] - r["watch_s"]) * 1000 / DATA_LINES)
        walls.append(r["wall_s"])
        log(f"  Wine run {i + 1}: wall {r['wall_s']:.3f} s, {overhead[-1]:.3f} ms per line, {retries[-1]} retries")
    if not overhead:
        raise BenchError("no run under Wine")
    return overhead, walls, retries


def measure_wine_paced(c, work, adapter_ms):
    """One paced update of ardel33-cli.exe through the simulated adapter, judged as on Linux, with
    the Wine server's processor time during it."""
    ensure_prefix()
    name = f"wine-adapter-{adapter_ms}ms"
    transcript, out = work / f"{name}.txt", work / f"{name}.out"
    link = PREFIX / "dosdevices" / COM_PORT.lower()
    subprocess.run(wine("reg", "query", "HKCU\\Software"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server_before = server_cpu_s()
    with simulator(*paced.sim_options(adapter_ms), "--link", str(link), transcript=transcript):
        r = spawn(wine(str(CLI_EXE), "--port", COM_PORT, "--max-restarts", "0"), paced.TIMEOUT_PACED_S, out=out)
    server_after = server_cpu_s()
    result = paced.judge(r, transcript, out, c, f"paced update under Wine through a {adapter_ms} ms adapter")
    result["server_cpu_s"] = None if server_before is None or server_after is None else server_after - server_before
    log(f"  {name}: {paced.describe(result)}, Wine server {result['server_cpu_s']} s")
    return result
