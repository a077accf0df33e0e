#!/usr/bin/env python3
"""Serves the browser build (build-web/) the way a web server would: the page's files gzipped for
a browser that accepts it (the content file is mostly text: 23 MB that gzip to 1.5 MB; the
gzipped copies are made by scripts/web), the WebAssembly under its own type, and a return visit
sent only what changed since its last one.

    web/serve.py DIR PORT [HOST]      (HOST 127.0.0.1 by default; 0.0.0.0 for a phone nearby)
"""
import email.utils
import functools
import gzip
import http.server
import os
import sys

COMPRESSED = {".html", ".js", ".wasm", ".data"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", "") \
                or not os.path.isfile(path):
            return super().do_GET()
        # scripts/web leaves a gzipped copy beside each file; one older than its file is redone.
        packed = path + ".gz"
        if not os.path.isfile(packed) or os.path.getmtime(packed) < os.path.getmtime(path):
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), compresslevel=6)
            with open(packed + ".tmp", "wb") as f:
                f.write(data)
            os.replace(packed + ".tmp", packed)
        # A return visit asks whether its copy is still current: it is unless the build changed.
        modified = email.utils.formatdate(int(os.path.getmtime(path)), usegmt=True)
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.end_headers()
            return None
        with open(packed, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Last-Modified", modified)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        pass  # quiet: the page's own console tells what happens


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    directory, port = sys.argv[1], int(sys.argv[2])
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    handler = functools.partial(Handler, directory=directory)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
