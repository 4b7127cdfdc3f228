#!/usr/bin/env bash
# `./run play`: build, start the server on the bundled world, then the client as a guest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Only what a session runs: the test programs are not needed to play.
./run build release tessera tessera-server
server=build/release/apps/tessera-server
client=build/release/apps/tessera
if [ ! -x "$server" ] || [ ! -x "$client" ]; then
  echo "Tessera is still being built up: the server and client binaries do not exist yet."
  echo "What exists was built and its tests can be run with ./run test."
  exit 0
fi
exec "$root/scripts/play-session.sh" "$server" "$client" "$@"
