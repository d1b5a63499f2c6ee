# Sourced by scripts that run independent, single-threaded or waiting jobs side by side.
# each_at_once JOBS WORK REPORT ITEM...: `WORK ITEM` in the background for every ITEM, at most JOBS
# at once; `REPORT ITEM STATUS` as each ends, in the order they end (WORK's output belongs in a
# file of its own, which REPORT shows).
each_at_once() {
    local jobs="$1" work="$2" report="$3" item
    shift 3
    local -A running=()
    for item in "$@"; do
        while ((${#running[@]} >= jobs)); do at_once_reap "$report"; done
        "$work" "$item" &
        running[$!]="$item"
    done
    while ((${#running[@]})); do at_once_reap "$report"; done
}

at_once_reap() {  # REPORT: waits for one of the caller's running jobs
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    "$1" "${running[$pid]}" "$status"
    unset "running[$pid]"
}
