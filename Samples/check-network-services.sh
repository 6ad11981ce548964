#!/bin/sh
# Plays the Network sample (Samples/Network) against orvel-net-peer on
# 127.0.0.1 for the services of the legacy networking, each player bounded by
# a time-out:
#   1. a server and orvel-net-peer --refused-calls: the server runs the
#      peer's "Hit" with its time stamp ("Hit 7 0.5 abc from 1 at T", T the
#      peer's send time in seconds) and refuses "Miss" (no remote-call mark),
#      "Precise" (a double parameter), a "Hit" for a view no one has and an
#      instantiation with one view ID for the coin's two (the clone stays);
#      its log errors are exactly those refusals (the unknown view's two: the
#      lookup's and the call's);
#   2. a server and two clients (the cube waits for two players), all
#      through orvel-net-peer --relay-proxy: the server hears
#      "OnServerInitialized -2", each client's cube positions are the server's
#      in its order to the path's end, every state update came from the proxy
#      (a client refuses any other sender with a logged error, and logs none).
# Usage: Samples/check-network-services.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-network-services "$1"
shift
running=""
stop_all() {
  for pid in $running; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  running=""
}
trap 'stop_all; rm -rf "$work"' EXIT
"$build/Tools/orvel-build" Samples/Network/Network.toml "$work/Network" --assembly-dir "$build/Managed" \
  >"$work/build.out" 2>&1 || fail "orvel-build failed: $(cat "$work/build.out")"

# start_player NAME [OPTIONS...]: a player in the background for at most 30 s, log in work/NAME.log; sets pid.
start_player() {
  name=$1
  shift
  rm -f "$work/$name.log"
  # timeout itself in the background, so that a kill reaches the player through it.
  timeout 30 "$build/Tools/orvel-player" "$work/Network" --headless --frames 100000000 "$@" \
    --log "$work/$name.log" >"$work/$name.out" 2>&1 &
  pid=$!
  running="$running $pid"
}

wait_for() { # NAME LINE: waits up to 20 s (a sanitized player starts slowly) for a line starting so in work/NAME.log
  tries=0
  until grep -qF "$2" "$work/$1.log" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 400 ] || { cat "$work/$1.log" >&2; fail "$1: no \"$2\""; }
    sleep 0.05
  done
}

server_port() { # NAME: the port the server of work/NAME.log listens on, once it does
  wait_for "$1" "network server on port"
  sed -n 's/^network server on port \([0-9]*\)$/\1/p' "$work/$1.log"
}

finished() { # NAME PID: the player exited 0 with nothing left; sets errors to its logged error count
  status=0
  wait "$2" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/$1.out" "$work/$1.log" >&2; fail "$1: the player exited with $status"; }
  grep -qxF "objects left: 0" "$work/$1.out" || { cat "$work/$1.out" >&2; fail "$1: objects left"; }
  errors=$(sed -n 's/^log errors: //p' "$work/$1.out")
}

expect() { # NAME TEXT...: each text somewhere in work/NAME.log, as many times as given
  name=$1
  shift
  for text in "$@"; do
    grep -qF "$text" "$work/$name.log" || { cat "$work/$name.log" >&2; fail "$name: expected \"$text\""; }
  done
}

# 1. The refused calls.
start_player refused --network-server 0 --network-bind 127.0.0.1 "$@"
server=$pid
port=$(server_port refused)
timeout 15 "$build/Samples/orvel-net-peer" --refused-calls "127.0.0.1:$port" >"$work/refused-peer.out" 2>&1 ||
  fail "orvel-net-peer --refused-calls: $(cat "$work/refused-peer.out")"
finished refused "$server"
expect refused "does not have the RPC attribute" \
  "Failed to invoke arriving RPC method because the parameters didn't match" \
  "Could't invoke RPC function 'Hit' because the networkView" \
  "Network.Instantiate received non-matching number of view id's as contained in prefab" \
  "OnNetworkInstantiate Coin(Clone) from 1 at 3f800000 40000000 40400000"
grep -q "^Miss \|^coin Miss \|^Precise " "$work/refused.log" && fail "a refused call ran"
sent=$(sed -n 's/^hit sent at //p' "$work/refused-peer.out")
hit=$(sed -n 's/^Hit 7 0.5 abc from 1 at //p' "$work/refused.log")
[ -n "$hit" ] || fail "refused: the server did not run \"Hit 7 0.5 abc from 1 at T\""
# The kit moves the time stamp onto the server's clock by the offset it measured: the same clock here.
awk -v sent="$sent" -v hit="$hit" 'BEGIN { d = hit - sent / 1000; exit !(d > -0.05 && d < 0.05) }' ||
  fail "refused: the call sent at $sent ms ran with time stamp $hit s"
# Four refusals, the unknown view's with the lookup's own error before it.
refusals=$(grep -cE "does not have the RPC attribute|parameters didn't match|Could't invoke RPC function|not found during lookup|non-matching number of view id" "$work/refused.log")
[ "$refusals" = 5 ] && [ "$errors" = 5 ] ||
  { cat "$work/refused.log" >&2; fail "refused: $errors log errors, $refusals refusal lines, expected 5"; }

# 2. Through the relay proxy.
"$build/Samples/orvel-net-peer" --relay-proxy --port-file "$work/proxy.port" >"$work/proxy.out" 2>&1 &
proxy=$!
running="$running $proxy"
tries=0
while [ ! -s "$work/proxy.port" ]; do
  tries=$((tries + 1))
  { [ "$tries" -le 200 ] && kill -0 "$proxy" 2>/dev/null; } || fail "orvel-net-peer --relay-proxy did not start"
  sleep 0.05
done
relay="127.0.0.1:$(cat "$work/proxy.port")"
start_player proxied-server --network-server 0 --network-bind 127.0.0.1 --network-proxy "$relay" "$@"
server=$pid
port=$(server_port proxied-server)
wait_for proxied-server "OnServerInitialized -2"
start_player proxied-client --network-connect "127.0.0.1:$port" --network-proxy "$relay" "$@"
client=$pid
wait_for proxied-server "OnPlayerConnected 1"
start_player proxied-second --network-connect "127.0.0.1:$port" --network-proxy "$relay" "$@"
second=$pid
finished proxied-client "$client"
[ "$errors" = 0 ] || { cat "$work/proxied-client.log" >&2; fail "proxied-client: $errors logged errors"; }
finished proxied-second "$second"
[ "$errors" = 0 ] || { cat "$work/proxied-second.log" >&2; fail "proxied-second: $errors logged errors"; }
finished proxied-server "$server"
[ "$errors" = 0 ] || { cat "$work/proxied-server.log" >&2; fail "proxied-server: $errors logged errors"; }
grep "^cube server " "$work/proxied-server.log" | cut -d' ' -f3- >"$work/server.cube"
for name in proxied-client proxied-second; do
  expect "$name" "OnConnectedToServer"
  grep "^cube client " "$work/$name.log" | cut -d' ' -f3- >"$work/client.cube"
  [ -s "$work/client.cube" ] || fail "$name logged no cube position"
  awk 'NR == FNR { server[++n] = $0; next }
       { while (i < n && server[++i] != $0) {} if (server[i] != $0) { print "not in order: " $0; exit 1 } }
       END { if (server[n] != $0) { print "the client did not end at " server[n]; exit 1 } }' \
    "$work/server.cube" "$work/client.cube" || fail "$name: the cube positions are not the server's"
done
echo "check-network-services: passed"
