#!/usr/bin/env bash
# The soak: the release tessera-server on free loopback ports with a fresh database, and
# tessera-bots playing against it for the given time. Samples the server's resident memory and
# CPU every 10 s and prints, at the end, the memory curve, the CPU used, the errors in the
# server's log and the disconnects nobody asked for. Exit status 0 when the bots report no
# error, the server logged none and its memory after the first minute stayed flat.
#   scripts/soak.sh <minutes> <bots> <build dir>
set -euo pipefail
minutes=${1:-10}
bots=${2:-200}
build=${3:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessera-soak.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

free_port() { python3 -c 'import socket,sys; s=socket.socket(socket.AF_INET, getattr(socket, sys.argv[1])); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' "$1"; }
tcp=$(free_port SOCK_STREAM)
enet=$(free_port SOCK_DGRAM)
http=$(free_port SOCK_STREAM)

# The bots all come from loopback: give that one address the sign-in budget of a crowd.
cat > "$work/settings.json" <<JSON
{"signInAttemptsPerAddressPerSecond": 100, "signInAttemptsPerAddressBurst": 400}
JSON

"$build/apps/tessera-server" --config "$work/settings.json" --content "$root/content" \
  --database "$work/world.db" --secrets "$work/secrets.json" \
  --tcp-port "$tcp" --enet-port "$enet" --http-port "$http" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 300); do
  grep -q " ready: " "$work/server.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; echo "soak: the server did not start" >&2; exit 1; }
  sleep 0.1
done

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
rss_mib() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$server_pid/status"; }

seconds=$((minutes * 60))
echo "soak: $bots bots for $minutes min against the server on TCP $tcp (log in $work)"
"$build/apps/tessera-bots" --count "$bots" --duration "$seconds" --port "$tcp" --connect-rate 20 \
  >"$work/bots.log" 2>&1 &
bots_pid=$!

start=$(date +%s)
cpu_start=$(cpu_ticks)
samples=()
while kill -0 "$bots_pid" 2>/dev/null; do
  sleep 10
  # Only while the bots play: their leaving is not the curve.
  kill -0 "$bots_pid" 2>/dev/null || break
  kill -0 "$server_pid" 2>/dev/null || break
  samples+=("$(( $(date +%s) - start )):$(rss_mib)")
done
bots_status=0
wait "$bots_pid" || bots_status=$?
elapsed=$(( $(date +%s) - start ))
cpu_used=$(( $(cpu_ticks) - cpu_start ))
rss_end=$(rss_mib)

kill -TERM "$server_pid"
wait "$server_pid" || true
server_pid=""

# Memory after the first minute: the least and the most seen from then on.
flat_from="" flat_min="" flat_max=""
for s in "${samples[@]}"; do
  t=${s%%:*} r=${s#*:}
  if [ "$t" -lt 60 ]; then continue; fi
  if [ -z "$flat_from" ]; then flat_from=$r; fi
  flat_min=$(awk -v a="${flat_min:-$r}" -v b="$r" 'BEGIN {print (b < a) ? b : a}')
  flat_max=$(awk -v a="${flat_max:-$r}" -v b="$r" 'BEGIN {print (b > a) ? b : a}')
done

errors=$(grep -c '\[error\]' "$work/server.log" || true)
# Disconnects the server made itself (timeouts, drops) and connections that closed before the
# bots were told to stop.
drops=$(grep -cE 'Connection [0-9]+ dropped|does not keep up' "$work/server.log" || true)
behind=$(sed -n 's/.*The tick fell behind: \([0-9]*\) ticks dropped.*/\1/p' "$work/server.log" | tail -1)

echo "== soak summary"
echo "ran ${elapsed} s with $bots bots"
grep -E '^(bots:|  error x|ran |frames in)' "$work/bots.log" || true
echo "server RSS every 10 s (seconds:MiB): ${samples[*]}"
echo "server RSS at the end: ${rss_end} MiB; after the first minute: ${flat_from:-?} MiB, then ${flat_min:-?} to ${flat_max:-?} MiB"
awk -v c="$cpu_used" -v t="$ticks_per_second" -v e="$elapsed" \
  'BEGIN {printf "server CPU: %.1f s over %d s (%.1f%% of one core)\n", c / t, e, (e > 0 ? 100 * c / t / e : 0)}'
echo "server errors logged: $errors; connections the server dropped: $drops; ticks it fell behind by: ${behind:-0}"
if [ "$errors" -gt 0 ]; then grep '\[error\]' "$work/server.log" | sort | uniq -c | sort -rn | head -10; fi

status=0
if [ "$bots_status" -ne 0 ]; then echo "soak: the bots reported errors"; status=1; fi
if [ "$errors" -gt 0 ]; then echo "soak: the server logged errors"; status=1; fi
if [ "$drops" -gt 0 ]; then echo "soak: the server dropped connections"; status=1; fi
# Flat: nothing after the first minute above the first sample taken then by a fifth (plus 8 MiB).
if [ -n "$flat_from" ] && awk -v a="$flat_from" -v b="$flat_max" 'BEGIN {exit !(b > a * 1.2 + 8)}'; then
  echo "soak: memory grew after the first minute"
  status=1
fi
exit $status
