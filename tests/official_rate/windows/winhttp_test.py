#!/usr/bin/env python3
"""The official rate on Windows, through WinHTTP under Wine, against servers
of the test's own on localhost (plain and TLS), row by row the table of
server behaviours that the Debian tests read too
(tests/official_rate/server_behaviours.json): for each, the rate Курс would
show or the one box's text.

    winhttp_test.py WORKDIR PROBE.exe TRUST.exe SILENT.so

PROBE is rate_fetch_probe.exe, TRUST trust_authority.exe (adds the tests'
authority to the user's ROOT store), SILENT silent_name_server.so (a native
object that, preloaded, holds every lookup of hang.invalid). Wine compares only a certificate's
DNS names, so the TLS servers' certificates are for localhost, made with
openssl as the test starts, and the servers are asked as
https://localhost. The proxy rows set the proxy in the prefix's Windows
settings, as a user sets it in Internet Options.
"""

import concurrent.futures
import gzip
import json
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "support"))
from wine_prefix import Failure, check, run_in_fresh_prefix, z_path  # noqa: E402

TABLE = json.loads((Path(__file__).resolve().parent.parent / "server_behaviours.json").read_text(encoding="utf-8"))
HOST, OTHER_HOST = "localhost", "127.0.0.1"
# The request every row's server sees, if any.
REQUEST = "GET /daily?date_req=25/12/2026 HTTP/1.1"
# The test's own deadline for the rows that may end at the exchange's:
# the box names 10 s all the same.
SHORT_DEADLINE = 1500


def box(key, status=0):
    """The text of the table's box `key`, as the Windows program words it."""
    text = TABLE["boxes"][key]
    return text.replace("{status}", str(status)).replace("{proxy}", TABLE["proxy names"]["windows"])


def outcome(spelled, row):
    if "box" in spelled:
        return "box=" + box(spelled["box"], spelled.get("status", row.get("status", 0)))
    return "rate=" + spelled["rate"]


def wanted(row):
    """The outcomes allowed on Windows: the row's own, or those its windows
    column gives where WinHTTP does the row itself."""
    own = row.get("windows")
    if own is None:
        return (outcome(row, row),)
    return tuple(outcome(each, row) for each in own.get("either", [own]))


def may_end_at_deadline(row):
    return any(o in (box("deadline"), box("proxy deadline")) for o in (w[4:] for w in wanted(row)))


def filled(text, port=0, scheme="http", closed_port=0):
    return (text.replace("{host}", HOST).replace("{other_host}", OTHER_HOST).replace("{port}", str(port))
            .replace("{scheme}", scheme).replace("{closed_port}", str(closed_port)))


# ------------------------------------------------------------ documents

def entry(id_, num, char, nominal, name, value, unit=None):
    text = (f'<Valute ID="{id_}"><NumCode>{num}</NumCode><CharCode>{char}</CharCode>'
            f'<Nominal>{nominal}</Nominal><Name>{name}</Name><Value>{value}</Value>')
    if unit is not None:
        text += f"<VunitRate>{unit}</VunitRate>"
    return text + "</Valute>"


POUND = entry("R01035", "826", "GBP", "1", "Фунт стерлингов Соединенного королевства", "98,7601", "98,7601")
TENGE = entry("R01335", "398", "KZT", "100", "Казахстанских тенге", "15,1234", "0,151234")


def dollar(value="78,2000", unit="78,2", nominal="1", with_unit=True):
    return entry("R01235", "840", "USD", nominal, "Доллар США", value, unit if with_unit else None)


def document(entries, date="25.12.2026", encoding="windows-1251"):
    text = (f'<?xml version="1.0" encoding="{encoding}"?>'
            f'<ValCurs Date="{date}" name="Foreign Currency Market">' + "".join(entries) + "</ValCurs>")
    return text.encode("cp1251" if encoding == "windows-1251" else "utf-8")


def real_day():
    return document([POUND, dollar(), TENGE])


def http(code, body, headers=b""):
    reason = {200: b"OK", 301: b"Moved Permanently", 302: b"Found", 307: b"Temporary Redirect",
              403: b"Forbidden", 404: b"Not Found", 500: b"Internal Server Error"}.get(code, b"Status")
    return (b"HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n" % (code, reason, len(body)) +
            headers + b"\r\n" + body)


def ok(body):
    return http(200, body, b"Content-Type: application/xml; charset=windows-1251\r\n")


def redirect(code, location):
    return http(code, b"moved", b"Location: " + location.encode() + b"\r\n")


def table_entry(spelled):
    named = {"pound": POUND, "tenge": TENGE, "dollar": dollar()}
    if isinstance(spelled, str):
        return named[spelled]
    d = spelled["dollar"]
    return dollar(d.get("value", "78,2000"), d.get("unit", "78,2"), d.get("nominal", "1"), d.get("unit_rate", True))


def piece(p):
    """The bytes of an answer's piece, as server_behaviours.json tells them."""
    if isinstance(p, str):
        return p.encode("utf-8")
    if isinstance(p, list):
        return b"".join(piece(part) for part in p)
    if "latin1" in p:
        return p["latin1"].encode("latin-1")
    if "document" in p:
        d = p["document"]
        entries = [table_entry(e) for e in d["entries"]] if "entries" in d else [POUND, dollar(), TENGE]
        return document(entries, d.get("date", "25.12.2026"), d.get("encoding", "windows-1251"))
    if "repeat" in p:
        return piece(p["repeat"]) * p["times"]
    if "pad_to" in p:
        data = piece(p["of"])
        return data + b" " * (p["pad_to"] - len(data))
    if "gzip" in p:
        return gzip.compress(piece(p["gzip"]), 9, mtime=0)
    if "zlib" in p:
        return zlib.compress(piece(p["zlib"]), 9)
    if "damaged" in p:
        data = bytearray(piece(p["damaged"]))
        for i in range(len(data) // 3, min(len(data) // 3 + 8, len(data))):
            data[i] ^= 0xFF
        return bytes(data)
    if "first" in p:
        data = piece(p["of"])
        return data[:len(data) // 2 if p["first"] == "half" else p["first"]]
    if "chunked" in p:
        data, size, out = piece(p["chunked"]), p["size"], b""
        for at in range(0, len(data), size):
            part = data[at:at + size]
            out += b"%x\r\n" % len(part) + part + b"\r\n"
        return out + b"0\r\n\r\n"
    if "header_padding" in p:
        headers, i = b"", 0
        while len(headers) < p["header_padding"] - 100:
            headers += b"X-Padding-%d: " % i + b"p" * 90 + b"\r\n"
            i += 1
        return headers
    if "http" in p:
        return http(p["http"], piece(p.get("body", "")), piece(p.get("headers", "")))
    if "ok" in p:
        return ok(piece(p["ok"]))
    if "redirect" in p:
        return redirect(p["redirect"], filled(p["to"]))
    raise Failure(f"a piece of an answer does not read: {p!r}")


def answer_of(row):
    return Answer(piece(row["answer"]), row.get("way", "whole"), row.get("drip_ms", 200) / 1000,
                  piece(row["repeat"]) if "repeat" in row else b"")


# -------------------------------------------------------------- servers

class Answer:
    def __init__(self, data=b"", way="whole", drip=0.2, repeat=b""):
        self.data, self.way, self.drip, self.repeat = data, way, drip, repeat


class Server:
    """Answers each path with its canned bytes, on 127.0.0.1, plain or TLS."""

    def __init__(self, tls=None, any_bytes=None):
        self.answers, self.requests, self.negotiated = {}, [], []
        self.any_bytes = any_bytes
        owner = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                owner.serve(self.request)

        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.tls = tls
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path, scheme=None, host=HOST):
        scheme = scheme or ("https" if self.tls else "http")
        return f"{scheme}://{host}:{self.port}{path}"

    def serve(self, connection):
        try:
            connection.settimeout(30)
            if self.any_bytes is not None:
                connection.recv(65536)
                connection.sendall(self.any_bytes)
                return
            if self.tls:
                connection = self.tls.wrap_socket(connection, server_side=True)
                self.negotiated.append(connection.selected_alpn_protocol() or "")
            head = b""
            while b"\r\n\r\n" not in head and len(head) < 65536:
                part = connection.recv(4096)
                if not part:
                    return
                head += part
            line = head.split(b"\r\n", 1)[0].decode("latin-1")
            self.requests.append(line)
            target = line.split(" ")[1] if line.count(" ") >= 2 else "/"
            if "://" in target:
                target = "/" + target.split("://", 1)[1].split("/", 1)[-1]
            answer = self.answers.get(target.split("?", 1)[0])
            if answer is None:
                connection.sendall(http(404, b"no such path"))
            elif answer.way == "whole":
                connection.sendall(answer.data)
            elif answer.way == "close":
                pass
            elif answer.way == "silent":
                time.sleep(30)
            elif answer.way == "held":
                connection.sendall(answer.data)
                time.sleep(30)
            elif answer.way == "drip":
                for byte in answer.data:
                    connection.sendall(bytes([byte]))
                    time.sleep(answer.drip)
            elif answer.way == "flood":
                connection.sendall(answer.data)
                while True:
                    connection.sendall(answer.repeat)
        except (OSError, ssl.SSLError):
            pass
        finally:
            try:
                connection.close()
            except OSError:
                pass

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class TunnelProxy:
    """An HTTP proxy that tunnels CONNECT to 127.0.0.1 alone (the way
    "tunnel"; "stray bytes" sends bytes after its 200's head, "closes after
    yes" closes after it, "silent" never answers), or answers every request
    with `refuse` when given one."""

    def __init__(self, way="tunnel", refuse=None):
        self.heads = []
        self.way = way
        owner = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                owner.serve(self.request)

        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.refuse = refuse
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def serve(self, connection):
        try:
            head = b""
            while b"\r\n\r\n" not in head and len(head) < 65536:
                part = connection.recv(4096)
                if not part:
                    return
                head += part
            self.heads.append(head.split(b"\r\n", 1)[0].decode("latin-1"))
            if self.refuse is not None:
                connection.sendall(self.refuse)
                return
            words = head.split(b" ")
            host, _, port = words[1].decode().rpartition(":")
            if words[0] != b"CONNECT" or host not in ("127.0.0.1", "localhost"):
                connection.sendall(http(403, b"not here"))
                return
            if self.way == "silent":
                time.sleep(30)
                return
            yes = b"HTTP/1.1 200 Connection established\r\n\r\n"
            if self.way == "closes after yes":
                connection.sendall(yes)
                return
            upstream = socket.create_connection(("127.0.0.1", int(port)))
            connection.sendall(yes + (b"stray" if self.way == "stray bytes" else b""))

            def pump(source, sink):
                try:
                    while data := source.recv(65536):
                        sink.sendall(data)
                except OSError:
                    pass
                finally:
                    for end in (source, sink):
                        try:
                            end.shutdown(socket.SHUT_RDWR)
                        except OSError:
                            pass

            other = threading.Thread(target=pump, args=(upstream, connection), daemon=True)
            other.start()
            pump(connection, upstream)
            other.join()
        except OSError:
            pass

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class CertificateAskingServer:
    """OpenSSL's s_server with the trusted certificate, speaking one TLS
    (`protocol`, "-tls1_2" or "-tls1_3"), that asks the client for its
    certificate and refuses a client without one."""

    def __init__(self, certificates, protocol, *options):
        self.process = subprocess.Popen(
            ["openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", str(certificates / "trusted-server.pem"),
             "-key", str(certificates / "trusted-server.key"), "-Verify", "1", protocol, "-www", *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        said = []
        for line in self.process.stdout:
            said.append(line)
            if line.startswith("ACCEPT 127.0.0.1:"):
                self.port = int(line.strip().rpartition(":")[2])
                # Its further output goes nowhere, without filling a pipe.
                threading.Thread(target=self.process.stdout.read, daemon=True).start()
                return
        self.close()
        raise Failure(f"openssl s_server did not say where it listens: {''.join(said)}")

    def close(self):
        self.process.kill()
        self.process.wait()


HELD_CLOSED = []


def closed_port():
    """A port of 127.0.0.1 where nothing listens: a socket bound to it and
    never listening, held until the test ends, so that a connection to it is
    refused and no server of a row running beside it is given the port, as a
    port closed again could be."""
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    HELD_CLOSED.append(held)
    return held.getsockname()[1]


# ----------------------------------------------------------------- Wine

def connection_settings(proxy="", bypass="", script=""):
    """Internet Options' DefaultConnectionSettings: what
    WinHttpGetIEProxyConfigForCurrentUser reads."""
    flags = 1  # direct
    if proxy:
        flags |= 2
    if script:
        flags |= 4
    blob = struct.pack("<III", 0x46, 1, flags)
    for text in (proxy, bypass, script):
        data = text.encode("ascii")
        blob += struct.pack("<I", len(data)) + data
    return blob + b"\0" * 32


def set_proxy(wine, proxy="", bypass="", script=""):
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections"
    code, out = wine.wine("reg", "add", key, "/v", "DefaultConnectionSettings", "/t", "REG_BINARY",
                          "/d", connection_settings(proxy, bypass, script).hex(), "/f")
    check(code == 0, f"the proxy setting was not written: {out}")


def ask(wine, probe, urls, deadline=None):
    arguments = [z_path(probe)] + (["--deadline", str(deadline)] if deadline else []) + list(urls)
    code, out = wine.wine(*arguments, timeout=300)
    check(code == 0, f"the probe ended with {code}: {out}")
    lines = [line for line in out.splitlines() if line.startswith(("rate=", "box="))]
    check(len(lines) == len(urls), f"the probe answered {len(lines)} of {len(urls)} addresses: {out}")
    results = []
    for line in lines:
        outcome, _, ms = line.rpartition(" ms=")
        results.append((outcome, int(ms)))
    return results



# ------------------------------------------------------- giving up

# How long the probe lets an exchange hang before it gives up, as the window
# does when the program ends, and how soon after that its process must be
# gone: a loaded machine's slack, well short of the 10 s that a WinHTTP
# thread still waiting on the network would hold the process.
GIVE_UP_MS = 500
GONE_WITHIN = 3.0


class SilentListener:
    """A listener whose queue is full: the kernel drops further connection
    attempts, so a connection to it hangs as to a silent address."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(0)
        self.port = self.socket.getsockname()[1]
        self.filling = []
        # The queue holds one more than its backlog; then the attempts hang.
        while True:
            attempt = socket.socket()
            attempt.settimeout(0.3)
            try:
                attempt.connect(("127.0.0.1", self.port))
            except (socket.timeout, OSError):
                attempt.close()
                break
            self.filling.append(attempt)

    def close(self):
        for each in self.filling + [self.socket]:
            each.close()


class MuteServer:
    """Accepts connections and never sends a byte: a TLS handshake to it
    hangs after the client's hello."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.port = self.socket.getsockname()[1]
        self.accepted = []
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        try:
            while True:
                self.accepted.append(self.socket.accept()[0])
        except OSError:
            pass

    def close(self):
        for each in self.accepted + [self.socket]:
            each.close()


class SilentNameServer:
    """No server at all: the name is looked up by a process that has the
    silent name server preloaded, and its lookup never ends. Only the
    probe's own process has it: the prefix's wineserver already runs (the
    prefix was made and the authority trusted before), started without it."""

    host = "hang.invalid"
    port = 443

    def __init__(self, silent, workdir):
        self.held = workdir / "held-lookups"
        self.held.unlink(missing_ok=True)
        self.env = {"LD_PRELOAD": str(silent), "RUBLEMER_HELD_LOOKUPS": str(self.held)}

    def reached(self):
        return self.held.exists() and self.held.read_text() == "lookup held\n"

    def close(self):
        pass


def give_up(wine, probe, url, env_extra=None):
    """Runs the probe's --give-up on `url`: its output and the seconds from
    its "asked" to its process's end."""
    with tempfile.TemporaryFile() as out:
        process = subprocess.Popen(["wine", z_path(probe), "--give-up", str(GIVE_UP_MS), url],
                                   env=dict(wine.env, **(env_extra or {})),
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        asked = None
        limit = time.monotonic() + 60
        while asked is None and process.poll() is None and time.monotonic() < limit:
            out.seek(0)
            if b"asked" in out.read():
                asked = time.monotonic()
            else:
                time.sleep(0.01)
        try:
            process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        ended = time.monotonic()
        out.seek(0)
        said = out.read().decode("utf-8", "replace").strip()
    return process.returncode, said, None if asked is None else ended - asked


def give_up_hanging_exchanges(wine, probe, certificates, silent, workdir):
    """Ending the program while an exchange hangs, in each of its phases,
    ends it at once. These run first after the authority is trusted, where
    a process held by the network would show."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificates / "trusted-server.pem", certificates / "trusted-server.key")
    held_body = Answer(b"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<?xml", "held")
    phases = [
        ("the name lookup", lambda: SilentNameServer(silent, workdir), "https"),
        ("the connection to a silent address", lambda: SilentListener(), "http"),
        ("the TLS handshake", lambda: MuteServer(), "https"),
        ("the head over http", lambda: held(Server(), Answer(way="silent")), "http"),
        ("the head over https", lambda: held(Server(context), Answer(way="silent")), "https"),
        ("the body over http", lambda: held(Server(), held_body), "http"),
        ("the body over https", lambda: held(Server(context), held_body), "https"),
    ]
    failures = []
    for what, make, scheme in phases:
        server = make()
        code, said, took = give_up(wine, probe, f"{scheme}://{getattr(server, 'host', HOST)}:{server.port}/daily",
                                   getattr(server, "env", None))
        server.close()
        if hasattr(server, "reached") and not server.reached():
            failures.append(f"giving up {what}: the lookup was never held ({said!r})")
        elif code != 0 or [line.strip() for line in said.splitlines()] != ["asked", "given up"] or took is None or took > GONE_WITHIN:
            shown = "never asked" if took is None else f"gone {took:.1f} s after asking"
            failures.append(f"giving up {what}: exit {code}, {said!r}, {shown}")
    return failures


def held(server, answer):
    server.answers["/daily"] = answer
    return server


# ---------------------------------------------------------------- rows

def run(wine, probe, workdir, certificates, silent):
    failures = give_up_hanging_exchanges(wine, probe, certificates, silent, workdir)

    def expect(what, got, ms, row):
        allowed = wanted(row)
        if got not in allowed:
            failures.append(f"{what}: got {got!r}, wanted {' or '.join(repr(a) for a in allowed)}")
        elif len(allowed) > 1:
            print(f"{what}: of the outcomes allowed, {got}")
        if "SECRET" in got:
            failures.append(f"{what}: the box tells a secret: {got!r}")
        if got in ("box=" + box("deadline"), "box=" + box("proxy deadline")) and not SHORT_DEADLINE - 100 <= ms <= SHORT_DEADLINE + 4500:
            failures.append(f"{what}: the deadline of {SHORT_DEADLINE} ms ended it after {ms} ms")
        elif ms > 10500:
            failures.append(f"{what}: took {ms} ms, beyond the exchange's 10 s")

    def context(name, offered=()):
        made = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        made.load_cert_chain(certificates / f"{name}-server.pem", certificates / f"{name}-server.key")
        if offered:
            made.set_alpn_protocols(list(offered))
        return made

    batches, asked = [], []

    def ask_rows(what, rows, servers, urls):
        """Queues the rows' addresses for one probe, and those that may end
        at the exchange's deadline each for a probe of its own with the
        test's short deadline."""
        whole = [i for i, row in enumerate(rows) if not may_end_at_deadline(row)]
        if whole:
            batches.append((what, rows, whole, [urls[i] for i in whole], None))
        batches.extend((what, rows, [i], [urls[i]], SHORT_DEADLINE) for i in range(len(rows)) if i not in whole)
        asked.append((what, rows, servers))

    trusted = context("trusted")
    nowhere = closed_port()

    # Every answer, over plain HTTP and over TLS.
    for tls in (None, trusted):
        rows, servers, urls = TABLE["answers"], [], []
        for row in rows:
            server = Server(tls)
            server.answers["/daily"] = answer_of(row)
            servers.append(server)
            urls.append(filled(row.get("url", "{scheme}://{host}:{port}/daily"), server.port,
                               "https" if tls else "http", nowhere))
        ask_rows("https: " if tls else "http: ", rows, servers, urls)

    # The head's bounds, with HTTP/2 offered or not (a client that spoke it
    # would send its preface, "PRI *", which gets headers that never end).
    headers_without_end = Answer(b"\0\0\0\x04\0\0\0\0\0" + b"\0\0\x01\x01\0\0\0\0\x01\x88", "flood",
                                 repeat=b"\0\x3e\x80\x09\0\0\0\0\x01" + b"x" * 16000)
    rows, servers, urls = TABLE["heads"], [], []
    for row in rows:
        server = Server(context("trusted", row["offered"]) if row["tls"] else None)
        server.answers.update({"/daily": answer_of(row), "*": headers_without_end})
        servers.append(server)
        urls.append(server.url("/daily"))
    ask_rows("", rows, servers, urls)

    # The exchanges that never end.
    rows, servers, urls = TABLE["deadline"], [], []
    for row in rows:
        server = Server()
        server.answers["/daily"] = answer_of(row)
        servers.append(server)
        urls.append(filled(row.get("url", "{scheme}://{host}:{port}/daily"), server.port))
    ask_rows("", rows, servers, urls)

    # The probes run side by side: most of their time is spent waiting,
    # for the deadline or for Wine to end a process.
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(lambda batch: ask(wine, probe, batch[3], batch[4]), batches))
    for (what, rows, chosen, _, _), result in zip(batches, results):
        for i, (got, ms) in zip(chosen, result):
            expect(f"{what}{rows[i]['what']}", got, ms, rows[i])
    for what, rows, servers in asked:
        for row, server in zip(rows, servers):
            for request in server.requests:
                if request != REQUEST:
                    failures.append(f"{what}{row['what']}: the request was {request!r}")
            for protocol in server.negotiated:
                if protocol == "h2":
                    failures.append(f"{what}{row['what']}: HTTP/2 was agreed on")
            server.close()

    # Addresses that are not asked at all.
    unasked = Server()
    unasked.answers["/daily"] = Answer(ok(real_day()))
    bad = [filled(url, unasked.port) for url in TABLE["addresses"]["urls"]]
    for url, (got, _) in zip(bad, ask(wine, probe, bad)):
        if got != "box=" + box("address"):
            failures.append(f"{url}: got {got!r}, wanted the box of an address not asked")
    if unasked.requests:
        failures.append(f"an address not to be asked was asked: {unasked.requests}")
    unasked.close()

    # TLS: the authorities trusted, redirects over https on the same host.
    good = Server(trusted)
    good.answers.update({"/daily": Answer(ok(real_day())), "/1": Answer(redirect(302, "/2")),
                         "/2": Answer(redirect(307, "/3")), "/0": Answer(redirect(302, "/1"))})
    good.answers["/3"] = Answer(redirect(301, good.url("/daily")))
    untrusted = Server(context("stranger"))
    untrusted.answers["/daily"] = Answer(ok(real_day()))
    plain = Server()
    plain.answers["/upgrade"] = Answer(redirect(301, good.url("/daily")))
    tls_servers = {"trusted": good, "stranger": untrusted, "plain": plain,
                   "plain only": Server(any_bytes=http(400, b"plain HTTP here")),
                   "tls 1.1 only": Server(any_bytes=b"\x15\x03\x02\x00\x02\x02\x46"),
                   "asking 1.3": CertificateAskingServer(certificates, "-tls1_3"),
                   "asking 1.2": CertificateAskingServer(certificates, "-tls1_2"),
                   "no common cipher": CertificateAskingServer(certificates, "-tls1_2", "-cipher", "CAMELLIA128-SHA")}
    rows = TABLE["tls"]["rows"]
    urls = [filled(row["url"], tls_servers[row["server"]].port, "https") for row in rows]
    for row, (got, ms) in zip(rows, ask(wine, probe, urls)):
        expect(row["what"], got, ms, row)

    # The proxy of Windows' settings: the table's rows, then the settings'
    # own forms (the bypass list, a proxy for one scheme, a configuration
    # script).
    proxied = Server()
    proxied.answers["/daily"] = Answer(ok(real_day()))
    credentials = Server()
    credentials.answers["/daily"] = Answer(http(407, b"proxy authentication required",
                                                b"Proxy-Authenticate: Basic\r\n"))
    tunnel = TunnelProxy()
    proxies = {"tunnel": tunnel, "stray bytes": TunnelProxy("stray bytes"),
               "closes after yes": TunnelProxy("closes after yes"), "silent": TunnelProxy("silent"),
               "garbage": TunnelProxy(refuse=b"\x01\x02 garbage SECRET\r\n\r\n"), "refusing": Server(),
               "credentials": credentials}
    target = f"http://localhost:{nowhere}/daily"
    targets = {"https": good.url("/daily"), "http": target}
    for row in TABLE["proxy"]["rows"]:
        named = row["proxy"]
        if isinstance(named, dict):
            proxy = named["text"]
        else:
            proxy = f"127.0.0.1:{nowhere if named == 'closed' else proxies[named].port}"
        set_proxy(wine, proxy)
        [(got, ms)] = ask(wine, probe, [targets[row["target"]]], SHORT_DEADLINE if may_end_at_deadline(row) else None)
        expect(f"the proxy {proxy} ({named}) for {row['target']}", got, ms, row)
    windows_rows = [
        ("an http address through the proxy", f"127.0.0.1:{proxied.port}", "", target, {"rate": "78,2"}),
        ("the bypass list keeps the host from the proxy", f"127.0.0.1:{proxied.port}", "localhost;*.corp",
         target, {"box": "refused"}),
        ("a proxy for http alone leaves https direct", f"http=127.0.0.1:{nowhere}", "", good.url("/daily"),
         {"rate": "78,2"}),
        ("https=proxy through a tunnel", f"http=127.0.0.1:{nowhere};https=127.0.0.1:{tunnel.port}", "",
         good.url("/daily"), {"rate": "78,2"}),
    ]
    for what, proxy, bypass, url, row in windows_rows:
        set_proxy(wine, proxy, bypass)
        [(got, ms)] = ask(wine, probe, [url])
        expect(what, got, ms, row)
    # A configuration script the user entered: its proxy is taken; a
    # script that does not load leaves the request direct.
    scripts = Server()
    script = (b'function FindProxyForURL(url, host) { return "PROXY 127.0.0.1:%d"; }' % tunnel.port)
    scripts.answers["/proxy.pac"] = Answer(http(200, script, b"Content-Type: application/x-ns-proxy-autoconfig\r\n"))
    before = len(tunnel.heads)
    set_proxy(wine, script=scripts.url("/proxy.pac", host="127.0.0.1"))
    [(got, ms)] = ask(wine, probe, [good.url("/daily")])
    expect("the proxy of a configuration script", got, ms, {"rate": "78,2"})
    if len(tunnel.heads) != before + 1:
        failures.append(f"the configuration script's proxy saw {tunnel.heads[before:]}")
    set_proxy(wine, script=f"http://127.0.0.1:{nowhere}/proxy.pac")
    [(got, ms)] = ask(wine, probe, [good.url("/daily")])
    expect("a configuration script that does not load", got, ms, {"rate": "78,2"})
    scripts.close()
    set_proxy(wine)
    if not any(head.startswith(f"CONNECT localhost:{good.port} ") for head in tunnel.heads):
        failures.append(f"the tunnel saw no CONNECT to localhost:{good.port}: {tunnel.heads}")
    if f"GET {target}?date_req=25/12/2026 HTTP/1.1" not in proxied.requests:
        failures.append(f"the proxy of an http address saw {proxied.requests}")
    for each in [proxied, *tls_servers.values(), *proxies.values()]:
        each.close()

    return failures


def make_certificates(folder):
    """For each of two authorities, "trusted" and "stranger", a certificate
    for localhost that it signs; and the trusted authority in DER."""
    folder.mkdir(parents=True)

    def openssl(*arguments):
        made = subprocess.run(["openssl", *arguments], cwd=folder, capture_output=True, text=True)
        check(made.returncode == 0, f"openssl {' '.join(arguments)} failed: {made.stderr}")

    (folder / "server.ext").write_text("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                                       "extendedKeyUsage=serverAuth\n")
    for name in ("trusted", "stranger"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}-ca.key", "-out", f"{name}-ca.pem",
                "-days", "3650", "-subj", f"/CN=Test authority {name}")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}-server.key", "-out", f"{name}-server.csr",
                "-subj", "/CN=localhost")
        openssl("x509", "-req", "-in", f"{name}-server.csr", "-CA", f"{name}-ca.pem", "-CAkey", f"{name}-ca.key",
                "-CAcreateserial", "-out", f"{name}-server.pem", "-days", "3650", "-extfile", "server.ext")
    openssl("x509", "-in", "trusted-ca.pem", "-outform", "der", "-out", "trusted-ca.der")
    return folder


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    workdir, probe, trust, silent = (Path(a).resolve() for a in sys.argv[1:5])

    def test(wine):
        certificates = make_certificates(workdir / "certificates")
        code, out = wine.wine(z_path(trust), z_path(certificates / "trusted-ca.der"))
        check(code == 0, f"the tests' authority was not trusted: {out}")
        failures = run(wine, probe, workdir, certificates, silent)
        check(not failures, "\n  ".join([f"{len(failures)} rows failed:"] + failures))
        return "every row gave its rate or its one box"

    return run_in_fresh_prefix(workdir, test)


if __name__ == "__main__":
    sys.exit(main())
