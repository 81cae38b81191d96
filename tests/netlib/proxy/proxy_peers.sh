#!/bin/bash
# Starts and stops the real proxies of the proxy socket's tests, on free 127.0.0.1 ports:
#   proxy_peers.sh start DIR   danted (SOCKS4/5 without and with user name and password),
#                              tinyproxy (HTTP CONNECT without and with Basic credentials) and
#                              our own peers (SOCKS4A proxy, target server, silent server);
#                              writes DIR/peers.txt (name=value lines) once all of them listen
#   proxy_peers.sh stop DIR    stops what start started, by the process ids it noted
# SOCKS5 user names are system users to danted: start makes the user "trudproxy" (as root, once)
# and sets its test password each time. Without root the SOCKS5 server with a user name is left
# out (its port is 0 in peers.txt).
set -u
here=$(cd "$(dirname "$0")" && pwd)
action=${1:-}
dir=${2:-}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

socks_user=trudproxy
socks_password=Sock5-Test-Pw
http_user=trudweb
http_password=s3cr-pw   # "trudweb:s3cr-pw" is 15 bytes: a full last Base64 group, no "=" padding

stop() {
  [ -f "$dir/pids" ] || return 0
  local pid
  while read -r pid; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done <"$dir/pids"
  for _ in $(seq 30); do
    local alive=0
    while read -r pid; do
      [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && alive=1
    done <"$dir/pids"
    [ "$alive" -eq 0 ] && break
    sleep 0.1
  done
  while read -r pid; do
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  done <"$dir/pids"
  rm -f "$dir/pids" "$dir/peers.txt"
}

fill() {  # template output name port [method|basicauth]
  sed -e "s|@DIR@|$dir|g" -e "s|@NAME@|$3|g" -e "s|@PORT@|$4|g" -e "s|@METHOD@|${5:-none}|g" \
      -e "s|@BASICAUTH@|${5:-}|g" "$here/$1" >"$dir/$2"
}

listening() {  # port
  timeout 1 bash -c "exec 3<>/dev/tcp/127.0.0.1/$1" 2>/dev/null
}

start() {
  stop
  mkdir -p "$dir/tinyproxy"
  chmod 1777 "$dir/tinyproxy"   # tinyproxy writes its log as nobody
  : >"$dir/pids"

  # Eight free ports, held at once so that they differ; the last one stays unused ("proxy down").
  local ports
  ports=$(python3 -c '
import socket
socks = [socket.socket() for _ in range(8)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))') || { echo "no free ports" >&2; return 1; }
  read -r p_socks p_socks_auth p_http p_http_auth p_socks4a p_target p_silent p_down <<<"$ports"

  local root=0
  [ "$(id -u)" -eq 0 ] && root=1
  if [ "$root" -eq 1 ]; then
    id "$socks_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$socks_user" || return 1
    echo "$socks_user:$socks_password" | chpasswd || return 1
  else
    p_socks_auth=0
  fi

  fill danted.conf.in danted.conf plain "$p_socks" none
  danted -f "$dir/danted.conf" -p "$dir/danted-plain.pid" -N 1 >"$dir/danted-plain.out" 2>&1 &
  echo $! >>"$dir/pids"
  if [ "$p_socks_auth" -ne 0 ]; then
    fill danted.conf.in danted-auth.conf auth "$p_socks_auth" username
    danted -f "$dir/danted-auth.conf" -p "$dir/danted-auth.pid" -N 1 >"$dir/danted-auth.out" 2>&1 &
    echo $! >>"$dir/pids"
  fi
  fill tinyproxy.conf.in tinyproxy.conf plain "$p_http" ""
  tinyproxy -d -c "$dir/tinyproxy.conf" >"$dir/tinyproxy-plain.out" 2>&1 &
  echo $! >>"$dir/pids"
  fill tinyproxy.conf.in tinyproxy-auth.conf auth "$p_http_auth" "BasicAuth $http_user $http_password"
  tinyproxy -d -c "$dir/tinyproxy-auth.conf" >"$dir/tinyproxy-auth.out" 2>&1 &
  echo $! >>"$dir/pids"
  python3 "$here/test_peers.py" --target "$p_target" --silent "$p_silent" --socks4a "$p_socks4a" \
    --alias proxy-only-target.invalid=127.0.0.1 >"$dir/test_peers.out" 2>&1 &
  echo $! >>"$dir/pids"

  local want=("$p_socks" "$p_http" "$p_http_auth" "$p_socks4a" "$p_target" "$p_silent")
  [ "$p_socks_auth" -ne 0 ] && want+=("$p_socks_auth")
  local ready=0
  for _ in $(seq 100); do
    ready=1
    for p in "${want[@]}"; do listening "$p" || { ready=0; break; }; done
    [ "$ready" -eq 1 ] && break
    sleep 0.1
  done
  if [ "$ready" -ne 1 ]; then
    echo "proxy_peers.sh: a peer did not start; its output:" >&2
    tail -n 5 "$dir"/*.out "$dir"/danted-*.log "$dir"/tinyproxy/*.log >&2 2>/dev/null
    stop
    return 1
  fi

  cat >"$dir/peers.tmp" <<EOF
socks=$p_socks
socks_auth=$p_socks_auth
socks_user=$socks_user
socks_password=$socks_password
http=$p_http
http_auth=$p_http_auth
http_user=$http_user
http_password=$http_password
socks4a=$p_socks4a
target=$p_target
silent=$p_silent
down=$p_down
proxy_only_host=proxy-only-target.invalid
EOF
  mv "$dir/peers.tmp" "$dir/peers.txt"
  echo "proxy_peers.sh: proxies ready (peers.txt in $dir)"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
