#!/usr/bin/env python3
"""The web server of the tests that download from the web, on 127.0.0.1 (Python's http.server):

  http_peers.py --port PORT --root DIR --log FILE

serves the files of DIR (tests write them there), writes one line "GET <path>" per request to
FILE as it arrives, and answers nothing under /stall/: it holds the connection for a minute
(a server that stalls).
"""
import argparse
import functools
import http.server
import threading
import time

STALL_SECONDS = 60


class Handler(http.server.SimpleHTTPRequestHandler):
    log_lock = threading.Lock()
    log_file = None

    def do_GET(self):
        with Handler.log_lock:
            Handler.log_file.write("GET %s\n" % self.path)
            Handler.log_file.flush()
        if self.path.startswith("/stall/"):
            time.sleep(STALL_SECONDS)
            self.close_connection = True
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    Handler.log_file = open(args.log, "a", encoding="utf-8")
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
