#!/usr/bin/env bash
# `rally --host --forward-port` against a real home router: Debian's miniupnpd
# in a network of the test's own, made of Linux network namespaces ("home" with
# the host, "router" with miniupnpd and NAT, "internet" with the friend) joined
# by veth links to each other only, none to the machine's own network. The
# host opens its port by UPnP and by NAT-PMP, UDP and TCP, and a headless
# joiner outside joins through the router's outside address, where a browser
# outside gets the joiner page and its WebSocket and joins through it
# (web_knock.py), by that address as the Host and Origin, and a foreign Host
# is refused; without the option nothing is mapped and the friend cannot
# reach the host; at each way the host ends
# (the credits, a closed window, SIGINT, SIGTERM, SIGHUP, and even SIGKILL,
# since the helper removes what it opened) the mapping is gone; with miniupnpd
# stopped, or refusing, the host says so in one line and plays on; a gateway
# that grants only permanent mappings (fake_gateway.py) gets them asked with
# no lease, and they are deleted when the host ends, killed or not.
# Usage: router_test.sh RALLY_BINARY [HOST_COMMAND...]: the friend is
# RALLY_BINARY, the host HOST_COMMAND when given (the Windows tests give
# "wine rally.exe", with the Wine server not yet started, so that it starts in
# the host's namespace, where Wine makes the program's sockets).
# ROUTER_TEST_ENDINGS names the ways of ending tried, of close INT TERM HUP
# KILL (all, by default).
# Exit 77 (skipped) without root, network namespaces, nftables or miniupnpd.
set -u
. "$(dirname "$0")/needs.sh"
rally="$(realpath "$1")"
shift
host_command=("$@")
[ ${#host_command[@]} -gt 0 ] || host_command=("$rally")
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "the router test needs root, to make network namespaces"
command -v ip >/dev/null || skip "ip is missing (the Debian package iproute2)"
command -v nft >/dev/null || skip "nft is missing (the Debian package nftables)"
command -v miniupnpd >/dev/null || skip "miniupnpd is missing (the Debian package miniupnpd-nftables)"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tag="rt$$"
home="$tag-home" router="$tag-router" internet="$tag-net"
work="$(mktemp -d)"
daemon=""
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  for space in "$home" "$router" "$internet"; do ip netns del "$space" 2>/dev/null; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# The outside address is from a public block (so that miniupnpd maps at all),
# reachable only inside these namespaces; the documentation block is reserved,
# and miniupnpd refuses to map behind it.
outside=11.0.0.1 friend=11.0.0.2 reserved=203.0.113.1 lan=192.168.77
in_home() { ip netns exec "$home" "$@"; }
in_router() { ip netns exec "$router" "$@"; }
in_internet() { ip netns exec "$internet" "$@"; }

make_network() {
  ip netns add "$home" && ip netns add "$router" && ip netns add "$internet" || return 1
  ip -n "$home" link add h0 type veth peer name r0 netns "$router" || return 1
  ip -n "$internet" link add i0 type veth peer name r1 netns "$router" || return 1
  for space in "$home" "$router" "$internet"; do ip -n "$space" link set lo up || return 1; done
  ip -n "$home" addr add "$lan.2/24" dev h0 && ip -n "$home" link set h0 up &&
    ip -n "$home" route add default via "$lan.1" &&
    ip -n "$router" addr add "$lan.1/24" dev r0 && ip -n "$router" link set r0 up &&
    ip -n "$router" addr add "$outside/24" dev r1 && ip -n "$router" link set r1 up &&
    ip -n "$internet" addr add "$friend/24" dev i0 && ip -n "$internet" link set i0 up &&
    in_router sysctl -qw net.ipv4.ip_forward=1 || return 1
  # The router forwards from home to the internet, and back only what answers
  # or what miniupnpd maps (its chains, with the names it uses by default).
  in_router nft -f - <<'EOF' || return 1
table inet filter {
  chain miniupnpd { }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "r0" oifname "r1" accept
    jump miniupnpd
  }
  chain prerouting { type nat hook prerouting priority -100; jump prerouting_miniupnpd; }
  chain postrouting {
    type nat hook postrouting priority 100;
    jump postrouting_miniupnpd
    oifname "r1" masquerade
  }
}
EOF
}

# Each namespace has loopback and the test's own veth ends, and no route
# beyond the test's addresses: no packet can reach the machine's network.
check_isolation() {
  local space links
  for space in "$home" "$router" "$internet"; do
    links="$(ip -n "$space" -o link show | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }' | sort | tr '\n' ' ')"
    case "$space" in
      "$home") [ "$links" = "h0 lo " ] || { echo "home has links: $links"; return 1; } ;;
      "$router") [ "$links" = "lo r0 r1 " ] || { echo "router has links: $links"; return 1; } ;;
      "$internet") [ "$links" = "i0 lo " ] || { echo "internet has links: $links"; return 1; } ;;
    esac
  done
  for link in h0 r0 r1 i0; do
    ip -o link show | grep -q " $link@" && { echo "$link is in the machine's own namespace"; return 1; }
  done
  [ -z "$(ip -n "$router" route show default)" ] && [ -z "$(ip -n "$internet" route show default)" ] ||
    { echo "the router or the internet has a default route"; return 1; }
  [ -z "$(ip -n "$internet" route get "$lan.2" 2>/dev/null)" ] || { echo "the internet has a route home"; return 1; }
}

make_network || skip "network namespaces, veth links or nftables cannot be made here"
check_isolation || { echo "FAIL: the test's network is not isolated"; exit 1; }

# miniupnpd with a configuration of its own: UPNP and NATPMP yes or no.
start_daemon() {
  cat >"$work/miniupnpd.conf" <<EOF
ext_ifname=r1
listening_ip=r0
http_port=0
enable_upnp=$1
enable_natpmp=$2
secure_mode=yes
system_uptime=yes
lease_file=$work/leases
uuid=3f7e0b1c-5c1e-4a8e-9d3a-2b7d6c0e9a11
allow 1024-65535 $lan.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
  ip netns exec "$router" miniupnpd -f "$work/miniupnpd.conf" -d -P "$work/miniupnpd.pid" >"$work/miniupnpd.log" 2>&1 &
  daemon=$!
  sleep 1
}
stop_daemon() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  daemon=""
  in_router nft flush chain inet filter prerouting_miniupnpd
}
# What miniupnpd maps now, as its NAT rules: all, or those of PROTOCOL (udp,
# tcp), which its rules name by the IP header's protocol byte.
mapped() {
  local byte=dnat
  case "${1:-}" in udp) byte="@nh,72,8 0x11" ;; tcp) byte="@nh,72,8 0x6" ;; esac
  in_router nft list chain inet filter prerouting_miniupnpd 2>/dev/null | grep "dnat" | grep -cF "$byte "
}

script_to_credits="12000 text Ann
10 key Enter
10 key Space
3000 key Escape
500 key x
"
# Starts the host in home on SCRIPT (with --forward-port unless "plain"); sets
# host (its process id), out and port.
start_host() {
  local name="$1" script="$2" option="${3:---forward-port}" asked="${4:-0}"
  [ "$option" = plain ] && option=""
  out="$work/$name"
  mkdir -p "$out/work"
  printf '%s' "$script" >"$out/script"
  (cd "$out/work" && exec ip netns exec "$home" env HEADLESS_SCRIPT="$out/script" HEADLESS_OUT="$out/events" \
     "${host_command[@]}" --host "$asked" $option >"$out/stdout" 2>"$out/stderr") &
  host=$!
  port=""
  for _ in $(seq 100); do
    port="$(tr -d '\r' <"$out/stdout" | sed -n 's/^hosting on port \([0-9]*\), join code .*/\1/p')"
    [ -n "$port" ] && break
    sleep 0.1
  done
  code="$(tr -d '\r' <"$out/stdout" | sed -n 's/^hosting on port [0-9]*, join code \(.*\)$/\1/p')"
}
# Waits up to SECONDS for a line in the host's standard output or error
# (a Windows host's ends with CR LF).
wait_for_line() {
  local file="$1" pattern="$2" seconds="$3"
  for _ in $(seq $((seconds * 10))); do
    tr -d '\r' <"$file" 2>/dev/null | grep -qs -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}
# A headless friend in the internet joins OUTSIDE:PORT; true when the host let it in.
friend_joins() {
  local name="$1" where="$2"
  mkdir -p "$work/$name/work"
  printf '2000 close\n' >"$work/$name/script"
  (cd "$work/$name/work" && ip netns exec "$internet" env HEADLESS_SCRIPT="$work/$name/script" \
     HEADLESS_OUT="$work/$name/events" timeout 30 "$rally" --join "$where" "$code" \
     >"$work/$name/stdout" 2>"$work/$name/stderr")
}
# Waits for the host's end; sets status.
host_ends() {
  for _ in $(seq 300); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$host" 2>/dev/null && { kill -KILL "$host"; fail "$1: the host did not end"; }
  wait "$host"; status=$?
}
describe() { echo "--- $1"; cat "$out/stdout" "$out/stderr"; }
# A browser in the internet at the router's outside address and port: the
# page and the WebSocket by that name, a join through it, and neither by a
# foreign name.
knock() { in_internet python3 "$(dirname "$0")/web_knock.py" "$outside" "$port" "$@"; }
browser_comes() {
  local name="$1" own="$outside:$port" got
  wait_for_line "$out/stdout" "^over the internet, in a browser: http://$own/#" 5 ||
    { fail "$name: no browser link over the internet"; describe "$name"; return; }
  [ "$(mapped tcp)" -ge 1 ] || fail "$name: miniupnpd shows no TCP mapping"
  got="$(knock "$own")"
  [ "$got" = "200 page" ] || fail "$name: the joiner page by $own answered '$got'"
  got="$(knock "$own" "http://$own")"
  [ "$got" = 101 ] || fail "$name: the WebSocket by $own answered '$got'"
  # And joins as the page does, then leaves the seat to the native friend.
  got="$(knock "$own" "http://$own" "$code")"
  [ "$got" = "101 welcome player" ] || fail "$name: a browser's hello by $own was answered '$got'"
  got="$(knock "elsewhere.example:$port")"
  [ "${got%% *}" = 403 ] || fail "$name: the page by a foreign name answered '$got'"
  got="$(knock "elsewhere.example:$port" "http://elsewhere.example:$port")"
  [ "$got" = 403 ] || fail "$name: the WebSocket by a foreign name answered '$got'"
}

# By UPnP, then by NAT-PMP: mapped, joined from outside, gone at the end.
for protocols in "yes no UPnP" "no yes NAT-PMP"; do
  set -- $protocols
  start_daemon "$1" "$2"
  started=$(date +%s%N)
  start_host "open-$3" "$script_to_credits"
  if wait_for_line "$out/stdout" "^over the internet: $outside:$port\$" 5; then
    echo "$3: the port was opened in $(( ($(date +%s%N) - started) / 1000000 )) ms from the host's start"
    [ "$(mapped udp)" -ge 1 ] || fail "$3: miniupnpd shows no UDP mapping"
    browser_comes "$3"
    friend_joins "friend-$3" "$outside:$port" || fail "$3: the friend's join ended with $?"
    grep -q "network second player joined" "$out/events/events.log" || fail "$3: the friend did not join"
  else
    fail "$3: no 'over the internet: $outside:$port' line"; describe "$3"
  fi
  host_ends "$3"
  [ "$status" = 0 ] || { fail "$3: the host ended with $status after the credits"; describe "$3"; }
  [ "$(mapped)" = 0 ] || fail "$3: the mapping stayed after the credits"
  grep -qs "over the internet\|forward-port\|UPnP\|NAT-PMP" "$out/events/events.log" && fail "$3: router lines in events.log"
  stop_daemon
done

start_daemon yes yes
# Without the option nothing is mapped, and the friend cannot reach the host.
start_host plain "$script_to_credits" plain
sleep 3
[ "$(mapped)" = 0 ] || fail "plain: a mapping was made without --forward-port"
friend_joins friend-plain "$outside:$port" && fail "plain: the friend joined an unmapped host"
grep -qs "network second player joined" "$out/events/events.log" && fail "plain: the friend was let in"
host_ends plain

# The port taken on the router (by a program of the router's own): the host
# says so, asks for the next, and prints that one.
taken=40123
ip netns exec "$router" python3 -c "import socket,time; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(('0.0.0.0', $taken)); print('bound', flush=True); time.sleep(60)" >"$work/taken.log" &
squatter=$!
wait_for_line "$work/taken.log" bound 5 || fail "taken: the router's port was not bound"
start_host taken "6000 close
" --forward-port "$taken"
wait_for_line "$out/stdout" "^over the internet:" 5 || { fail "taken: not opened"; describe taken; }
grep -q "port $taken is taken; asking for port $((taken + 1))" "$out/stderr" || { fail "taken: not said"; describe taken; }
tr -d '\r' <"$out/stdout" | grep -q "^over the internet: $outside:$((taken + 1))\$" || { fail "taken: another port not printed"; describe taken; }
host_ends taken
kill "$squatter"; wait "$squatter" 2>/dev/null

# Every way of ending: the mapping is gone from miniupnpd once the host is.
long_script="600000 shot later
"
for ending in ${ROUTER_TEST_ENDINGS:-close INT TERM HUP KILL}; do
  if [ "$ending" = close ]; then start_host "end-$ending" "6000 close
"; else start_host "end-$ending" "$long_script"; fi
  wait_for_line "$out/stdout" "^over the internet, in a browser:" 5 || { fail "$ending: not opened"; describe "$ending"; }
  [ "$(mapped udp)" -ge 1 ] && [ "$(mapped tcp)" -ge 1 ] || fail "$ending: miniupnpd shows no UDP and TCP mappings"
  case "$ending" in
    close) ;;
    # Ctrl+C at a terminal signals the helper too, which ignores it.
    INT) kill -INT "$host" $(pgrep -P "$host") ;;
    *) kill "-$ending" "$host" ;;
  esac
  host_ends "$ending"
  for _ in $(seq 30); do [ "$(mapped)" = 0 ] && break; sleep 0.1; done
  [ "$(mapped)" = 0 ] || fail "$ending: the mapping stayed after the host ended"
done
stop_daemon

# miniupnpd stopped: one line, and the host plays on to the credits.
start_host no-router "$script_to_credits"
wait_for_line "$out/stderr" "no gateway answered" 5 || { fail "no router: no line"; describe "no router"; }
host_ends no-router
[ "$status" = 0 ] || { fail "no router: the host ended with $status"; describe "no router"; }

# A hostile or broken gateway (no miniupnpd): a bounded wait, a line, and the
# host plays on to the credits with nothing mapped.
for kind in slow huge malformed elsewhere; do
  : >"$work/fake-$kind.log"
  ip netns exec "$router" python3 "$(dirname "$0")/fake_gateway.py" "$lan.1" "$kind" "$friend" \
    >"$work/fake-$kind.log" 2>&1 &
  fake=$!
  wait_for_line "$work/fake-$kind.log" listening 5 || fail "$kind: the fake gateway did not start"
  started=$(date +%s%N)
  start_host "fake-$kind" "$script_to_credits"
  if wait_for_line "$out/stderr" "rally: " 15; then
    echo "$kind gateway: a line after $(( ($(date +%s%N) - started) / 1000000 )) ms: $(grep -m1 'rally: ' "$out/stderr")"
  else
    fail "$kind gateway: no line within 15 s"; describe "$kind gateway"
  fi
  host_ends "$kind"
  [ "$status" = 0 ] || { fail "$kind gateway: the host ended with $status"; describe "$kind gateway"; }
  kill "$fake"; wait "$fake" 2>/dev/null
done

# A gateway that grants only permanent mappings: the host asks for them with
# no lease, and they are deleted at its end, even when it is killed.
: >"$work/fake-permanent.log"
ip netns exec "$router" python3 "$(dirname "$0")/fake_gateway.py" "$lan.1" permanent "$outside" \
  >>"$work/fake-permanent.log" 2>&1 &
fake=$!
wait_for_line "$work/fake-permanent.log" listening 5 || fail "permanent: the fake gateway did not start"
for ending in TERM KILL; do
  : >"$work/fake-permanent.log"
  start_host "permanent-$ending" "$long_script"
  if wait_for_line "$out/stdout" "^over the internet, in a browser: http://$outside:$port/#" 8; then
    [ "$(grep -c "grants only permanent mappings" "$out/stderr")" = 1 ] ||
      { fail "permanent: not said once"; describe permanent; }
    for kind in UDP TCP; do
      grep -q "^added $kind $port lease 0 for $lan.2:$port\$" "$work/fake-permanent.log" ||
        fail "permanent: no $kind mapping without a lease"
    done
  else
    fail "permanent: not opened"; describe permanent; cat "$work/fake-permanent.log"
  fi
  kill "-$ending" "$host"
  host_ends "permanent-$ending"
  for kind in UDP TCP; do
    wait_for_line "$work/fake-permanent.log" "^deleted $kind $port\$" 3 ||
      { fail "permanent: the $kind mapping stayed after $ending"; cat "$work/fake-permanent.log"; }
  done
done
kill "$fake"; wait "$fake" 2>/dev/null

# A reserved outside address: miniupnpd refuses, the host says why, plays on.
ip -n "$router" addr del "$outside/24" dev r1 && ip -n "$router" addr add "$reserved/24" dev r1
start_daemon yes yes
start_host refused "$script_to_credits"
wait_for_line "$out/stderr" "reserved\|refused" 8 || { fail "refused: no line"; describe refused; }
host_ends refused
[ "$status" = 0 ] || { fail "refused: the host ended with $status"; describe refused; }
[ "$(mapped)" = 0 ] || fail "refused: a mapping was made"
describe "refusing router says"
stop_daemon

[ "$failures" = 0 ] && echo "the router test passed" && exit 0
exit 1
