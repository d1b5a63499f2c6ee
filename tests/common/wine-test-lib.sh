# Shared by the Wine test scripts (sourced): checks, the simulator on a Wine COM port, and what
# the simulated logger received. The scripts set here, prefix, sim and work, and count failures.

readonly kSimReadyLimitS=10
failures=0
sim_pid=""

# The runner the build's toolchain uses for every Windows program.
wine_runner="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine-run"
wine_run() { "$wine_runner" --prefix "$prefix" "$@"; }

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_eq() {  # what actual expected
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
}

# Lines of two files must be equal; shows the first differences.
expect_same_lines() {  # what actual-file expected-file
    if ! diff -u "$3" "$2" >"$work/diff"; then
        fail "$1 differs (--- expected, +++ actual):"
        head -n 20 "$work/diff" >&2
    fi
}

# Starts the simulator with Wine's port COMn linked to its pty; further arguments go to it.
start_sim() {  # n [sim-option...]
    local n="$1"
    shift
    [ -d "$prefix/dosdevices" ] || wine_run wineboot -i >/dev/null 2>&1
    rm -f "$work/sim.out"  # a simulator before this one printed its port there
    "$sim" "$@" --transcript "$work/transcript" --link "$prefix/dosdevices/com$n" >"$work/sim.out" 2>"$work/sim.err" &
    sim_pid=$!
    local waited=0
    until [ -s "$work/sim.out" ]; do
        if ! kill -0 "$sim_pid" 2>/dev/null || [ $waited -ge $((kSimReadyLimitS * 10)) ]; then
            echo "the simulator did not start: $(cat "$work/sim.err")" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

stop_sim() {
    [ -n "$sim_pid" ] || return 0
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
}

# The cable pulled while the program waits for the echo of data line kUnplugAfterLine: eight
# items come before the first data line (wake-up twice, identify, enter, identify, three requests).
readonly kUnplugAfterLine=300
readonly kUnplugOptions=(--hang-up-after "$kUnplugAfterLine" --drop "$((kUnplugAfterLine + 8))")

readonly kWakeFrame="00 00 00 00 00 00 00 00"
readonly kIdentifyFrame="81 00 00 00 00 00 00 AA"
readonly kStartRequest=":0100000531C9"
readonly kFinishRequest=":0100000533C7"

# Record lines of the update file: data lines (vector-table block 03DF last).
expected_send_order() {  # firmware-file work-dir
    tr -d '\r' <"$1" | grep '^:' | grep -v '^:00000001FF$' >"$2/data"
    grep -v '^:..03DF' "$2/data"
    grep '^:..03DF' "$2/data"
}

# A complete update: wake-up twice, identify, enter bootloader, identify, the bootloader
# requests, every data line once with the vector table last, finish, identify.
expected_update_transcript() {  # firmware-file work-dir
    printf '%s\n' "$kWakeFrame" "$kWakeFrame" "$kIdentifyFrame"
    echo "ENTER"
    printf '%s\n' "$kIdentifyFrame" ":0100000520DA" ":01006005306A" "$kStartRequest"
    expected_send_order "$1" "$2"
    printf '%s\n' "$kFinishRequest" "$kIdentifyFrame"
}

# The guard block of the enter command is a build value, checked by the Linux tests.
seen_transcript() {  # transcript-file
    sed -E 's/^82( [0-9A-F]{2}){7}$/ENTER/' "$1"
}

data_lines_received() {  # transcript-file
    grep -c '^:40' "$1"
}
