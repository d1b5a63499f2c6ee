"""The Windows build under Wine: the unpaced per-line overhead of ardel33-cli.exe against the
simulator, with Wine's COM port linked to the simulator's pseudo-terminal."""
import statistics
import subprocess

from .procs import ROOT, BenchError, log, require_success, simulator, spawn
from .wire import DATA_LINES, fixed_sleeps_ms, line_floor

BUILD_WINDOWS = ROOT / "build-bench-windows"
CLI_EXE = BUILD_WINDOWS / "bin" / "ardel33-cli.exe"
PREFIX = BUILD_WINDOWS / "wineprefix"
WINE_RUN = ROOT / "tests" / "windows" / "wine-run"
PACKAGES = ["wine", "wine64", "g++-mingw-w64-x86-64-posix"]
COM_PORT = "COM5"
TIMEOUT_UPDATE_S = 300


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


def measure_wine(runs, c, work):
    """(overhead per data line in ms, program start-up in ms, retried exchanges per run)."""
    if not (PREFIX / "dosdevices").is_dir():
        subprocess.run(wine("wineboot", "-i"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    # Wine's start of a program, measured on one that ends at once, is not the updater's work.
    starts = [spawn(wine(str(CLI_EXE), "--help"), TIMEOUT_UPDATE_S)["wall_s"] * 1000 for _ in range(runs)]
    start_ms = statistics.median(starts)
    overhead, retries = [], []
    for i in range(runs):
        transcript, out = work / f"wine-{i}.txt", work / f"wine-{i}.out"
        link = PREFIX / "dosdevices" / COM_PORT.lower()
        with simulator("--link", str(link), transcript=transcript):
            r = spawn(wine(str(CLI_EXE), "--port", COM_PORT, "--max-restarts", "0"), TIMEOUT_UPDATE_S, out=out)
        require_success(r, "update under Wine", out)
        retries.append(line_floor(transcript, c)[1])
        overhead.append((r["wall_s"] * 1000 - fixed_sleeps_ms(c) - start_ms) / DATA_LINES)
        log(f"  Wine run {i + 1}: wall {r['wall_s']:.3f} s, {retries[-1]} retries")
    if not overhead:
        raise BenchError("no run under Wine")
    return overhead, start_ms, retries
