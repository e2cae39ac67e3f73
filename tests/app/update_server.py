#!/usr/bin/env python3
"""A scripted stand-in for the update service, for the app tests.

    update_server.py start DIR   start a server in the background and wait until it listens
    update_server.py stop DIR    stop it
    update_server.py serve DIR   run it in the foreground

The server listens on 127.0.0.1 on a free port and writes into DIR:
    port          the port it listens on
    closed_port   a port on 127.0.0.1 that nothing listens on
    pid           its process id
    last_request  the raw bytes of the last request received (request line, headers, body)

The reply is chosen by the path before "/api/": http://127.0.0.1:PORT/<scenario>/api/updates.
Scenarios are listed in reply_for(). The server ends by itself after a bounded lifetime.
"""
import json
import os
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time

LIFETIME_S = 30 * 60      # the server stops by itself after this long
STALL_S = 4               # how long a stalled reply keeps the client waiting
READ_TIMEOUT_S = 5


def full_reply(version, version_is_number=False):
    return {
        "path": "http://127.0.0.1/download/Quellon-RGB.exe",
        "name": "Quellon-RGB",
        "version_name": "1.0.6",
        "version": int(version) if version_is_number else version,
        "device_id": 42,
    }


def response(status, body, content_type="application/json", reason=None):
    reasons = {200: "OK", 404: "Not Found", 500: "Internal Server Error"}
    if isinstance(body, (dict, list)):
        body = json.dumps(body).encode()
    elif isinstance(body, str):
        body = body.encode()
    head = (f"HTTP/1.1 {status} {reason or reasons.get(status, 'Status')}\r\n"
            f"Content-Type: {content_type}\r\n"
            f"Content-Length: {len(body)}\r\n"
            "Connection: close\r\n\r\n").encode()
    return head + body


def reply_for(scenario):
    """Returns (bytes to send, seconds to stall afterwards) or None to stall without answering."""
    parts = scenario.split("/")
    kind, arg = parts[0], (parts[1] if len(parts) > 1 else "")
    if kind == "ok":            # a full answer with the version text given in the path
        return response(200, full_reply(arg)), 0
    if kind == "num":           # the version as a JSON number
        return response(200, full_reply(arg, version_is_number=True)), 0
    if kind == "versiononly":   # only the version, every other member missing
        return response(200, {"version": arg}), 0
    if kind == "noversion":     # every member but the version
        body = full_reply("0")
        del body["version"]
        return response(200, body), 0
    if kind == "nullversion":
        body = full_reply("0")
        body["version"] = None
        return response(200, body), 0
    if kind == "utf8":
        body = full_reply(arg)
        body["name"] = "Maus \u00e4\u00f6\u00fc \u4e2d\u6587"
        body["version_name"] = "Gr\u00f6\u00dfe 2"
        return response(200, body), 0
    if kind == "badtype":       # a member of the wrong type
        body = full_reply("ffff")
        body[arg] = {"nested": True} if arg == "version" else 5
        if arg == "device_id":
            body[arg] = "forty-two"
        return response(200, body), 0
    if kind == "nonjson":
        return response(200, "this is not json", "text/plain"), 0
    if kind == "array":
        return response(200, [full_reply("ffff")]), 0
    if kind == "status":        # an error status whose body looks like a good answer
        return response(int(arg), full_reply("ffff")), 0
    if kind == "big":           # 200000 bytes: a pattern without zero bytes
        pattern = b"0123456789abcdefghijklmnopqrstuvwxyz"
        data = (pattern * (200000 // len(pattern) + 1))[:200000]
        return response(200, data, "application/octet-stream"), 0
    if kind == "bigjson":       # a well-formed answer of about 200 KB
        body = full_reply("ffff")
        body["padding"] = "x" * 200000
        return response(200, body), 0
    if kind == "empty":
        return response(200, b""), 0
    if kind == "echo":          # the raw request as the body
        return "echo", 0
    if kind == "stall":         # read the request, answer nothing, close after a while
        return None
    if kind == "stallbody":     # a whole answer object, but the 20 bytes promised after it never come
        whole = response(200, json.dumps(full_reply("ffff")).encode() + b" " * 20)
        return whole[:len(whole) - 20], STALL_S
    return response(404, "unknown scenario " + scenario, "text/plain"), 0


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(READ_TIMEOUT_S)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                data += chunk
                if data[:1] == b"\x16":   # a TLS handshake: record it and hang up
                    break
            if b"\r\n\r\n" in data:
                head, _, body = data.partition(b"\r\n\r\n")
                length = 0
                for line in head.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        length = int(value.strip() or b"0")
                while len(body) < length:
                    chunk = conn.recv(65536)
                    if not chunk:
                        break
                    body += chunk
                data = head + b"\r\n\r\n" + body
        except (socket.timeout, OSError, ValueError):
            pass
        self.server.record(data)
        if not data.startswith((b"GET ", b"POST ")) or b"\r\n\r\n" not in data:
            return
        target = data.split(b" ", 2)[1].decode("latin-1")
        scenario = target.split("/api/")[0].strip("/")
        answer = reply_for(scenario)
        try:
            if answer is None:
                time.sleep(STALL_S)
                return
            payload, stall = answer
            if payload == "echo":
                payload = response(200, data, "application/octet-stream")
            conn.sendall(payload)
            if stall:
                time.sleep(stall)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, folder):
        super().__init__(("127.0.0.1", 0), Handler)
        self.folder = folder
        self.lock = threading.Lock()

    def record(self, data):
        with self.lock:
            write_atomic(os.path.join(self.folder, "last_request"), data)


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def serve(folder):
    os.makedirs(folder, exist_ok=True)
    server = Server(folder)
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    closed_port = probe.getsockname()[1]
    probe.close()
    write_atomic(os.path.join(folder, "closed_port"), str(closed_port).encode())
    write_atomic(os.path.join(folder, "pid"), str(os.getpid()).encode())
    write_atomic(os.path.join(folder, "port"), str(server.server_address[1]).encode())
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    threading.Timer(LIFETIME_S, server.shutdown).start()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        for name in ("port", "pid"):
            try:
                os.remove(os.path.join(folder, name))
            except OSError:
                pass
    os._exit(0)


def start(folder):
    stop(folder)
    os.makedirs(folder, exist_ok=True)
    for name in ("port", "last_request"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass
    log = open(os.path.join(folder, "server.log"), "wb")
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", folder],
                     stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    deadline = time.time() + 10
    while time.time() < deadline:
        if os.path.exists(os.path.join(folder, "port")):
            print("update server listening on port",
                  open(os.path.join(folder, "port")).read())
            return 0
        time.sleep(0.05)
    print("update server did not start", file=sys.stderr)
    return 1


def stop(folder):
    try:
        pid = int(open(os.path.join(folder, "pid")).read())
    except (OSError, ValueError):
        return 0
    try:  # only a server this script started: a stale pid file may name another process now
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            if b"update_server.py" not in f.read():
                return 0
        os.kill(pid, signal.SIGTERM)
    except OSError:
        return 0
    deadline = time.time() + 5
    while time.time() < deadline and os.path.exists(os.path.join(folder, "pid")):
        time.sleep(0.05)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop", "serve"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    action, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    sys.exit({"start": start, "stop": stop, "serve": serve}[action](folder) or 0)
