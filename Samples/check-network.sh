#!/bin/sh
# Plays the Network sample (Samples/Network) as a server and a client on
# 127.0.0.1, each bounded by a time-out, with orvel-net-peer (our kit alone)
# as a second client:
#   1. both exit 0 with no logged error; the server logs "OnPlayerConnected 1"
#      and later "OnPlayerDisconnected 1", the client "OnConnectedToServer";
#      the second client gets player 2 with two batches of 50, 2 and 3, and
#      the cube's initial state decodes to a position the server logged;
#   2. every cube position the client logs is, bit for bit, one the server
#      logged, in its order, the last the path's end;
#   3. the client unpacks the values the server packed (the string as its
#      first 4095 characters);
#   4. no two state updates of the cube go out without a move between them
#      (nothing is sent while it rests), and at least one goes out per burst;
#   5. a wrong password gives the client "OnFailedToConnect 23";
#   6. with no server the client gives "OnFailedToConnect 15" after its
#      connection attempts (about 6 s);
#   7. against orvel-net-peer --hostile the player logs a server init naming
#      4,294,967,295 batches, a cut one and a state update for a view it does
#      not have, and stays connected;
#   8. with orvel-net-peer --rpc-client as player 1: its network
#      instantiation of "Coin" is made on the server at its pose, kept and
#      made on a client joining later as player 2 and reaches orvel-net-peer
#      joining as player 3 bit for bit as sent; its "Hit" for everyone
#      runs on both players, its "Hit" for player 2 on the client alone; its
#      destruction of view 60 takes the clone from both; both exit with no
#      error and nothing left (the client waits for the destruction).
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
  timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 --network-server 0 --network-bind 127.0.0.1 "$@" \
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

# 1. A server, its client and orvel-net-peer as a second one.
start_server
timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 \
  --network-connect "127.0.0.1:$port" "$@" --log "$work/client.log" >"$work/client.out" 2>&1 &
client=$!
tries=0
until grep -qxF "OnPlayerConnected 1" "$work/server.log"; do
  tries=$((tries + 1))
  [ "$tries" -le 400 ] || fail "the client did not connect"
  sleep 0.05
done
timeout 15 "$build/Samples/orvel-net-peer" --connect "127.0.0.1:$port" >"$work/peer.out" 2>&1 ||
  fail "orvel-net-peer failed: $(cat "$work/peer.out")"
status=0
wait "$client" || status=$?
clean_exit client "$status"
grep -qxF "server init: player 2, batch size 50, batches 2 3" "$work/peer.out" ||
  fail "the second client's server init: $(cat "$work/peer.out")"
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

initial=$(sed -n 's/^cube initial //p' "$work/peer.out")
grep -qxF "$initial" "$work/server.cube" || fail "the second client's cube at \"$initial\" is no server position"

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
# 7. A hostile server.
"$build/Samples/orvel-net-peer" --hostile --port-file "$work/hostile.port" >"$work/peer-hostile.out" 2>&1 &
hostile=$!
tries=0
while [ ! -s "$work/hostile.port" ]; do
  tries=$((tries + 1))
  { [ "$tries" -le 200 ] && kill -0 "$hostile" 2>/dev/null; } || fail "orvel-net-peer --hostile did not start"
  sleep 0.05
done
status=0
player hostile --network-connect "127.0.0.1:$(cat "$work/hostile.port")" || status=$?
wait "$hostile" || fail "orvel-net-peer --hostile: $(cat "$work/peer-hostile.out")"
[ "$status" -eq 0 ] || fail "hostile: the player exited with $status"
grep -qxF "player still connected" "$work/peer-hostile.out" || fail "hostile: the player dropped its link"
for line in "names 4294967295 view ID batches but holds 2. Packet was ignored." "Truncated server init from" \
  "Received state update for view id' SceneID: 99 Level Prefix: 0' but the NetworkView doesn't exist"; do
  grep -qF "$line" "$work/hostile.log" || { cat "$work/hostile.log" >&2; fail "hostile: expected \"$line\""; }
done
grep -qxF "log errors: 4" "$work/hostile.out" || fail "hostile: expected four logged errors (the lookup and the update name the view)"

# 8. Remote calls, a buffered instantiation and a destruction.
wait_for() { # NAME LINE: waits up to 20 s (a sanitized player starts slowly) for the line in work/NAME.log
  tries=0
  until grep -qxF "$2" "$work/$1.log" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 400 ] || { cat "$work/$1.log" >&2; fail "$1: no \"$2\""; }
    sleep 0.05
  done
}
start_server
"$build/Samples/orvel-net-peer" --rpc-client "127.0.0.1:$port" --go-file "$work/go" >"$work/peer-rpc.out" 2>&1 &
rpc=$!
coin="OnNetworkInstantiate Coin(Clone) from 1 at 3f800000 40000000 40400000"
wait_for server "$coin"
timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 \
  --network-connect "127.0.0.1:$port" "$@" --log "$work/rpc-client.log" >"$work/rpc-client.out" 2>&1 &
client=$!
wait_for rpc-client "OnNetworkInstantiate Coin(Clone) from 0 at 3f800000 40000000 40400000"
timeout 15 "$build/Samples/orvel-net-peer" --connect "127.0.0.1:$port" >"$work/peer-late.out" 2>&1 ||
  fail "orvel-net-peer --connect as player 3: $(cat "$work/peer-late.out")"
touch "$work/go"
wait "$rpc" || fail "orvel-net-peer --rpc-client: $(cat "$work/peer-rpc.out")"
status=0
wait "$client" || status=$?
clean_exit rpc-client "$status"
status=0
wait "$server" || status=$?
server=""
clean_exit server "$status"
destroying="Network destroying view ID 'AllocatedID: 60'"
expect server "$destroying" "destroyed Coin(Clone)"
# Relayed calls reach the client as the server's (player 0).
expect rpc-client "$destroying" "destroyed Coin(Clone)"
for hit in "server Hit 7 0.5 abc from 1" "rpc-client Hit 7 0.5 abc from 0" "rpc-client Hit 8 0.25 one from 0"; do
  grep -q "^${hit#* } at " "$work/${hit%% *}.log" || { cat "$work/${hit%% *}.log" >&2; fail "${hit%% *}: no \"${hit#* } at …\""; }
done
[ "$(grep -cxF "$coin" "$work/server.log")" -eq 1 ] || fail "the server made the coin more than once"
! grep -q "^Hit 8 " "$work/server.log" || fail "the call for player 2 ran on the server"
sent=$(sed -n 's/^instantiate sent //p' "$work/peer-rpc.out")
received=$(sed -n 's/^instantiate //p' "$work/peer-late.out")
[ -n "$sent" ] && [ "$sent" = "$received" ] || fail "the instantiation was sent as \"$sent\", kept as \"$received\""
echo "check-network: passed"
