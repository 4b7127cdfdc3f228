#!/usr/bin/env bash
# One play session: tessera-server on the bundled world, then the client signed in as a guest
# (a window when a display exists, else the headless demo); the server stops when the client
# exits. usage: play-session.sh <tessera-server> <tessera> [client options...]
# Ports can be moved with TESSERA_TCP_PORT, TESSERA_ENET_PORT and TESSERA_HTTP_PORT.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <tessera-server> <tessera> [client options...]" >&2
  exit 2
fi
server=$1
client=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

tcp_port=${TESSERA_TCP_PORT:-7777}
enet_port=${TESSERA_ENET_PORT:-7778}
http_port=${TESSERA_HTTP_PORT:-8080}
for p in "$tcp_port" "$enet_port" "$http_port"; do
  case "$p" in
    ''|*[!0-9]*) echo "error: '$p' is not a port number" >&2; exit 2 ;;
  esac
  if [ "$p" -lt 1 ] || [ "$p" -gt 65535 ]; then echo "error: port $p is out of range" >&2; exit 2; fi
done

data_home=${XDG_DATA_HOME:-}
case "$data_home" in /*) ;; *) data_home="$HOME/.local/share" ;; esac
data_dir="$data_home/tessera"
mkdir -p "$data_dir"
database="$data_dir/tessera.db"
server_log="$data_dir/play-server.log"

# A port something already listens on: say which and how to move, instead of a cryptic failure.
port_busy() { # port_busy <port> <tcp|udp>
  local flag=-ltn
  [ "$2" = udp ] && flag=-lun
  ss -H "$flag" "sport = :$1" 2>/dev/null | grep -q .
}
for check in "$tcp_port tcp TESSERA_TCP_PORT" "$enet_port udp TESSERA_ENET_PORT" "$http_port tcp TESSERA_HTTP_PORT"; do
  read -r port proto variable <<<"$check"
  if port_busy "$port" "$proto"; then
    echo "error: port $port ($proto) is already in use, perhaps by another tessera-server." >&2
    echo "       Stop that program, or pick another port: $variable=<port> ./run play" >&2
    exit 3
  fi
done

server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    # A clean stop saves every character; give it time before giving up on it.
    for _ in $(seq 1 100); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$server_pid" 2>/dev/null; then
      echo "the server did not stop within 10 s; killing it" >&2
      kill -KILL "$server_pid" 2>/dev/null || true
    fi
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}
trap stop_server EXIT
trap 'exit 130' INT TERM

echo "Starting tessera-server (database $database, log $server_log)"
"$server" --content "$root/content" --database "$database" \
  --tcp-port "$tcp_port" --enet-port "$enet_port" --http-port "$http_port" >"$server_log" 2>&1 &
server_pid=$!

list_url="http://127.0.0.1:$http_port/servers.json"
for _ in $(seq 1 200); do
  if curl -fsS --max-time 1 "$list_url" >/dev/null 2>&1; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    echo "error: tessera-server stopped during start-up; its log ($server_log) ends with:" >&2
    tail -n 20 "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! curl -fsS --max-time 1 "$list_url" >/dev/null 2>&1; then
  echo "error: tessera-server did not answer on $list_url within 20 s; see $server_log" >&2
  exit 1
fi
echo "tessera-server is up (server list $list_url)"

status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the client window, signed in as a guest"
  "$client" --guest --server-list "$list_url" "$@" || status=$?
else
  echo "No display: running the headless demo"
  "$client" --headless --demo --server-list "$list_url" "$@" || status=$?
fi
stop_server
echo "Session over (client exit code $status)"
exit "$status"
