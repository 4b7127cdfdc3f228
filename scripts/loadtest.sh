#!/usr/bin/env bash
# The load test: the release tessera-server pinned to its own cores with a fresh database, and
# tessera-bots pinned to others. Once the bots have played for the given time, reads the
# server's /metrics (the tick quantiles of its last minute, players, traffic) and resident memory,
# and prints one summary with the machine's load average before and after, so runs on a shared
# machine can be told apart.
#   scripts/loadtest.sh <bots> <seconds> <scenario> [server cores] [bot cores] [build dir]
# e.g. scripts/loadtest.sh 1000 150 spread 12,13 8,9
# PERF_RECORD=<file> records the server with `perf record -g` for the last 30 s of the run.
set -euo pipefail
bots=${1:-1000}
seconds=${2:-150}
scenario=${3:-spread}
server_cores=${4:-12,13}
bot_cores=${5:-8,9}
build=${6:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessera-load.XXXXXX")
server_pid="" bots_pid="" perf_pid=""
cleanup() {
  for pid in "$bots_pid" "$server_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  rm -f "$work/world.db" "$work/world.db-wal" "$work/world.db-shm"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket,sys; s=socket.socket(socket.AF_INET, getattr(socket, sys.argv[1])); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' "$1"; }
tcp=$(free_port SOCK_STREAM)
enet=$(free_port SOCK_DGRAM)
http=$(free_port SOCK_STREAM)

# Every bot comes from loopback: that one address gets the sign-in budget of a crowd. The queue's
# 32 waiting sign-ins per address stay as they are; the bots pace themselves below them.
cat > "$work/settings.json" <<JSON
{"signInAttemptsPerAddressPerSecond": 1000, "signInAttemptsPerAddressBurst": 5000}
JSON

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
taskset -c "$server_cores" "$build/apps/tessera-server" --config "$work/settings.json" --content "$root/content" \
  --database "$work/world.db" --secrets "$work/secrets.json" \
  --tcp-port "$tcp" --enet-port "$enet" --http-port "$http" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 300); do
  grep -q " ready: " "$work/server.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; echo "load: the server did not start" >&2; exit 1; }
  sleep 0.1
done

echo "load: $bots bots ($scenario) for $seconds s; server on cores $server_cores, bots on $bot_cores (log in $work)"
taskset -c "$bot_cores" "$build/apps/tessera-bots" --count "$bots" --duration "$seconds" --port "$tcp" \
  --scenario "$scenario" --connect-rate 50 >"$work/bots.log" 2>&1 &
bots_pid=$!

hwm_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$server_pid/status"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }
metrics() { curl -s --max-time 5 "http://127.0.0.1:$http/metrics"; }

# Read while the bots still play: a few seconds before their end.
sleep $(( seconds > 35 ? seconds - 35 : 1 ))
m0=$(metrics)
t0=$(date +%s.%N)
if [ -n "${PERF_RECORD:-}" ]; then
  perf record -g -p "$server_pid" -o "$PERF_RECORD" -- sleep 25 >/dev/null 2>&1 &
  perf_pid=$!
fi
sleep $(( seconds > 35 ? 30 : 1 ))
[ -n "$perf_pid" ] && wait "$perf_pid" || true
m=$(metrics)
t1=$(date +%s.%N)
rss=$(rss_kib)
hwm=$(hwm_kib)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
bots_status=0
wait "$bots_pid" || bots_status=$?
bots_pid=""
kill -TERM "$server_pid"
wait "$server_pid" || true
server_pid=""

value() { echo "${2:-$m}" | awk -v k="$1" '$1 == k {print $2}'; }
ms() { awk -v v="$1" 'BEGIN {printf "%.1f", v * 1000}'; }
ticks=$(value tessera_tick_seconds_count)
dropped=$(value tessera_ticks_dropped_total)
echo "== load summary: $bots bots, $scenario, ${seconds} s"
grep -E '^(bots:|  error x|ran |in the world|frames in)' "$work/bots.log" || true
echo "load average before: $load_before; at the end: $load_after"
rate=$(awk -v a="$(value tessera_tick_seconds_count "$m0")" -v b="$ticks" -v s="$t0" -v e="$t1" 'BEGIN {printf "%.1f", (b - a) / (e - s)}')
echo "players in the world: $(value tessera_players); ticks run: $ticks, dropped: $dropped; ticks/s over the last 30 s: $rate"
echo "tick over the last minute: p50 $(ms "$(value 'tessera_tick_seconds{quantile="0.5"}')") ms," \
  "p90 $(ms "$(value 'tessera_tick_seconds{quantile="0.9"}')") ms," \
  "p99 $(ms "$(value 'tessera_tick_seconds{quantile="0.99"}')") ms," \
  "max $(ms "$(value 'tessera_tick_seconds{quantile="1"}')") ms"
echo "server RSS at the end: $((rss / 1024)) MiB, peak $((hwm / 1024)) MiB"
echo "last save: $(ms "$(value tessera_last_save_seconds)") ms; sent $(value tessera_network_sent_bytes_total) bytes," \
  "received $(value tessera_network_received_bytes_total) bytes"
grep -c '\[error\]' "$work/server.log" | xargs echo "server errors logged:"
exit "$bots_status"
