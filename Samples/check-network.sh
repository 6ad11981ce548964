#!/bin/sh
# Plays the Network sample (Samples/Network) as a server and a client on
# 127.0.0.1, each bounded by a time-out:
#   1. both exit 0 with no logged error; the server logs "OnPlayerConnected 1"
#      and later "OnPlayerDisconnected 1", the client "OnConnectedToServer";
#   2. every cube position the client logs is, bit for bit, one the server
#      logged, in its order, the last the path's end;
#   3. the client unpacks the values the server packed (the string as its
#      first 4095 characters);
#   4. no two state updates of the cube go out without a move between them
#      (nothing is sent while it rests), and at least one goes out per burst;
#   5. a wrong password gives the client "OnFailedToConnect 23";
#   6. with no server the client gives "OnFailedToConnect 15" after its
#      connection attempts (about 6 s).
# Usage: Samples/check-network.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-network "$1"
shift
server=""
stop_server() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
}
trap 'stop_server; rm -rf "$work"' EXIT
"$build/Tools/orvel-build" Samples/Network/Network.toml "$work/Network" --assembly-dir "$build/Managed" \
  >"$work/build.out" 2>&1 || fail "orvel-build failed: $(cat "$work/build.out")"

# player NAME [OPTIONS...]: plays the sample headless for at most 30 s, log in work/NAME.log.
player() {
  name=$1
  shift
  timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 "$@" \
    --log "$work/$name.log" >"$work/$name.out" 2>&1
}

# start_server [OPTIONS...]: a server in the background; sets port from its log.
start_server() {
  rm -f "$work/server.log"
  # timeout itself in the background, so that a kill reaches the player through it.
  timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 --network-server 0 "$@" \
    --log "$work/server.log" >"$work/server.out" 2>&1 &
  server=$!
  tries=0
  while ! grep -q "^network server on port" "$work/server.log" 2>/dev/null; do
    tries=$((tries + 1))
    { [ "$tries" -le 400 ] && kill -0 "$server" 2>/dev/null; } || fail "the server did not start"
    sleep 0.05
  done
  port=$(sed -n 's/^network server on port \([0-9]*\)$/\1/p' "$work/server.log")
}

expect() { # NAME LINE...: each line in work/NAME.log
  name=$1
  shift
  for line in "$@"; do
    grep -qxF "$line" "$work/$name.log" || { cat "$work/$name.log" >&2; fail "$name: expected \"$line\""; }
  done
}

clean_exit() { # NAME STATUS: exit 0, no error logged, nothing left
  [ "$2" -eq 0 ] || { cat "$work/$1.out" "$work/$1.log" >&2; fail "$1: the player exited with $2"; }
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/$1.out" || { cat "$work/$1.log" >&2; fail "$1: expected \"$line\""; }
  done
}

# 1. A server and its client.
start_server
status=0
player client --network-connect "127.0.0.1:$port" "$@" || status=$?
clean_exit client "$status"
status=0
wait "$server" || status=$?
server=""
clean_exit server "$status"
expect server "OnPlayerConnected 1" "OnPlayerDisconnected 1"
expect client "OnConnectedToServer"

# 2. The client's positions: a subsequence of the server's, ending where the server's end.
grep "^cube server " "$work/server.log" | cut -d' ' -f3- >"$work/server.cube"
grep "^cube client " "$work/client.log" | cut -d' ' -f3- >"$work/client.cube"
[ -s "$work/client.cube" ] || fail "the client logged no cube position"
awk 'NR == FNR { server[++n] = $0; next }
     { while (i < n && server[++i] != $0) {} if (server[i] != $0) { print "not in order: " $0; exit 1 } }
     END { if (server[n] != $0) { print "the client did not end at " server[n]; exit 1 } }' \
  "$work/server.cube" "$work/client.cube" || fail "the client's cube positions are not the server's"

# 3. The values, as packed.
packed=$(sed -n 's/^stats packed //p' "$work/server.log")
unpacked=$(sed -n 's/^stats unpacked //p' "$work/client.log")
[ -n "$packed" ] || fail "the server packed no values"
[ "$packed" = "$unpacked" ] || fail "packed \"$packed\", unpacked \"$unpacked\""

# 4. Updates only after moves.
grep -E "^cube server |^Sending generic state update, broadcast on, view ID 'SceneID: 1 " "$work/server.log" |
  awk '/^cube/ { moved = 1; moves++ } /^Sending/ { if (!moved) { print "an update while resting"; exit 1 }
       moved = 0; sends++ } END { if (sends < 3) { print sends " updates for " moves " positions"; exit 1 } }' ||
  fail "the cube's updates do not follow its moves"

# 5. A wrong password.
start_server --network-password right
player badpassword --network-connect "127.0.0.1:$port" --network-password wrong || true
stop_server
expect badpassword "OnFailedToConnect 23"

# 6. No server on the port (the last server's, now closed).
started=$(date +%s)
player noserver --network-connect "127.0.0.1:$port" || true
took=$(($(date +%s) - started))
expect noserver "OnFailedToConnect 15"
[ "$took" -ge 4 ] || fail "no server: failed after $took s, before its connection attempts ran out"
echo "check-network: passed"
