#!/usr/bin/env python3
"""Test peers of the proxy socket's tests, all on 127.0.0.1:

  --target PORT   the server behind the proxies: sends a greeting line, then echoes
  --silent PORT   accepts connections and never says anything (a proxy that hangs)
  --socks4a PORT  a SOCKS4/SOCKS4A proxy (no Debian server passes SOCKS4A host names);
                  --alias NAME=ADDRESS names hosts that only this proxy can resolve
"""
import argparse
import socket
import struct
import sys
import threading

GREETING = b"TRUD-TARGET\r\n"


def listen(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port))
    s.listen(64)
    return s


def serve(listener, handler):
    def loop():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=handler, args=(conn,), daemon=True).start()
    threading.Thread(target=loop, daemon=True).start()


def target(conn):
    with conn:
        conn.sendall(GREETING)
        while True:
            data = conn.recv(4096)
            if not data:
                return
            conn.sendall(data)


held = []


def silent(conn):
    held.append(conn)


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        more = conn.recv(n - len(data))
        if not more:
            raise ConnectionError("closed")
        data += more
    return data


def read_text(conn):
    data = b""
    while True:
        c = read_exact(conn, 1)
        if c == b"\0":
            return data
        data += c
        if len(data) > 255:
            raise ValueError("name too long")


def relay(a, b):
    try:
        while True:
            data = a.recv(4096)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    finally:
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def make_socks4a(aliases):
    def handle(conn):
        try:
            version, command, port = struct.unpack(">BBH", read_exact(conn, 4))
            address = read_exact(conn, 4)
            read_text(conn)  # user id
            if address[:3] == b"\0\0\0" and address[3] != 0:
                name = read_text(conn).decode("ascii")
                host = aliases.get(name) or socket.gethostbyname(name)
            else:
                host = socket.inet_ntoa(address)
            if version != 4 or command != 1:
                raise ValueError("not a SOCKS4 connect")
            out = socket.create_connection((host, port), timeout=5)
            out.settimeout(None)
        except (OSError, ValueError, UnicodeDecodeError):
            try:
                conn.sendall(b"\0\x5b" + b"\0" * 6)
            finally:
                conn.close()
            return
        bound_address, bound_port = out.getsockname()
        conn.sendall(b"\0\x5a" + struct.pack(">H", bound_port) + socket.inet_aton(bound_address))
        threading.Thread(target=relay, args=(out, conn), daemon=True).start()
        relay(conn, out)
    return handle


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", type=int, required=True)
    parser.add_argument("--silent", type=int, required=True)
    parser.add_argument("--socks4a", type=int, required=True)
    parser.add_argument("--alias", action="append", default=[])
    args = parser.parse_args()
    aliases = dict(a.split("=", 1) for a in args.alias)
    serve(listen(args.target), target)
    serve(listen(args.silent), silent)
    serve(listen(args.socks4a), make_socks4a(aliases))
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    threading.Event().wait()


if __name__ == "__main__":
    main()
