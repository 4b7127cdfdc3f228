#!/usr/bin/env bash
# The CPU time the idle frame governor saves. Starts the window client under Xvfb on the
# sign-in screen (no server, nobody touching it), gives the X focus to the root window as if
# the player had switched to another program, once with the governor and once without, and
# prints the client's CPU use from /proc over the same wall time. usage: bench/idle-governor.sh [build dir (build/release)] [seconds (20)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
seconds=${2:-20}
client="$root/$build/apps/tessera"
[ -x "$client" ] || { echo "error: $client not built (./run build ${build#build/} tessera)" >&2; exit 2; }
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "error: $tool is missing (scripts/packages.txt)" >&2; exit 2; }
done
if [ -z "${TESSERA_IDLE_BENCH_X:-}" ]; then  # once more, inside a private X server
  TESSERA_IDLE_BENCH_X=1 exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$build" "$seconds"
fi
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpu_ticks() { # utime + stime of a process, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

measure() { # measure <label> [client options...]
  local label=$1; shift
  XDG_CONFIG_HOME="$work/$label" SDL_AUDIODRIVER=dummy \
    "$client" --server-list "http://127.0.0.1:9/servers.json" --width 1280 --height 720 "$@" \
    >"$work/$label.log" 2>&1 &
  local pid=$!
  sleep 2
  # Focus elsewhere: the window no longer has it, as when the player looks at another program.
  xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '.*' | head -n 1)"
  sleep 2  # the second the governor waits before it slows down
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v l="$label" -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "%-22s %6.2f s CPU in %d s = %5.1f %% of a core\n", l, t / hz, s, 100 * t / hz / s }'
}

measure governor
measure no-governor --no-idle-governor
