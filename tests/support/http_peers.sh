#!/bin/bash
# Starts and stops the web server of the download tests on a free 127.0.0.1 port:
#   http_peers.sh start DIR   http_peers.py serving DIR/www, logging requests to DIR/requests.log;
#                             writes DIR/peers.txt (name=value lines) once it listens, with a
#                             second free port on which nothing listens ("down")
#   http_peers.sh stop DIR    stops it, by the process id it noted
set -u
here=$(cd "$(dirname "$0")" && pwd)
action=${1:-}
dir=${2:-}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop() {
  [ -f "$dir/pid" ] || return 0
  local pid
  pid=$(cat "$dir/pid")
  kill "$pid" 2>/dev/null
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  rm -f "$dir/pid" "$dir/peers.txt"
}

start() {
  stop
  rm -rf "$dir/www"
  mkdir -p "$dir/www"
  : >"$dir/requests.log"
  local ports
  ports=$(python3 -c '
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))') || { echo "no free ports" >&2; return 1; }
  read -r p_www p_down <<<"$ports"
  python3 "$here/http_peers.py" --port "$p_www" --root "$dir/www" --log "$dir/requests.log" \
    >"$dir/http_peers.out" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 100); do
    if timeout 1 bash -c "exec 3<>/dev/tcp/127.0.0.1/$p_www" 2>/dev/null; then
      printf 'www=%s\ndown=%s\n' "$p_www" "$p_down" >"$dir/peers.tmp"
      mv "$dir/peers.tmp" "$dir/peers.txt"
      echo "http_peers.sh: web server ready on $p_www"
      return 0
    fi
    sleep 0.1
  done
  echo "http_peers.sh: the web server did not start:" >&2
  cat "$dir/http_peers.out" >&2
  stop
  return 1
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
