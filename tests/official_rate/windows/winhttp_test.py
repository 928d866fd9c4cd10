#!/usr/bin/env python3
"""The official rate on Windows, through WinHTTP under Wine, against servers
of the test's own on localhost (plain and TLS), row by row the server
behaviours of the Debian tests (tests/official_rate/rate_request_test.cpp):
for each, the rate Курс would show or the one box's text.

    winhttp_test.py WORKDIR PROBE.exe TRUST.exe

PROBE is rate_fetch_probe.exe, TRUST trust_authority.exe (adds the tests'
authority to the user's ROOT store). Wine compares only a certificate's
DNS names, so the TLS servers' certificates are for localhost, made with
openssl as the test starts, and the servers are asked as https://localhost. The proxy rows set the proxy in the prefix's Windows
settings, as a user sets it in Internet Options.
"""

import gzip
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "support"))
from wine_prefix import Failure, Wine, check, z_path  # noqa: E402

LEAD = "Курс ЦБ РФ не получен: "
WINDOWS_PROXY = "прокси-сервер, заданный в настройках Windows,"
BOX = {
    "too large": LEAD + "ответ сервера больше 1 МБ",
    "two dollars": LEAD + "в ответе сервера больше одного курса доллара США",
    "no dollar": LEAD + "в ответе сервера нет курса доллара США",
    "bad value": LEAD + "курс доллара США в ответе сервера не читается",
    "bad date": LEAD + "дата курса в ответе сервера не читается",
    "not xml": LEAD + "ответ сервера не является документом XML с курсами валют",
    "redirect": LEAD + "сервер перенаправил запрос туда, куда программа не пойдет "
                       "(разрешены не более 3 перенаправлений, только по https на тот же сервер)",
    "closed": LEAD + "сервер закрыл соединение, не ответив",
    "decoding": LEAD + "сервер прислал сжатый ответ, который не распаковывается",
    "deadline": LEAD + "сервер не ответил за 10 секунд",
    "address": LEAD + "адрес в переменной RUBLEMER_RATE_URL не подходит (нужен адрес https:// или http://)",
    "refused": LEAD + "сервер отказал в соединении",
    "tls": LEAD + "защищенное соединение не установлено: сертификат сервера не прошел проверку",
    "head": LEAD + "заголовки ответа сервера больше 64 КБ",
    "not http": LEAD + "сервер ответил не по протоколу HTTP",
    "later day": LEAD + "банк еще не установил курс на этот день, в ответе сервера курс на более поздний день",
    "proxy unreachable": LEAD + WINDOWS_PROXY + " недоступен: соединение с ним не установлено",
    "proxy": LEAD + WINDOWS_PROXY + " не передал запрос серверу",
}


def status(code):
    return LEAD + f"сервер ответил ошибкой HTTP {code}"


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


def real_day(encoding="windows-1251"):
    return document([POUND, dollar(), TENGE], encoding=encoding)


def http(code, body, headers=b""):
    reason = {200: b"OK", 301: b"Moved Permanently", 302: b"Found", 307: b"Temporary Redirect",
              403: b"Forbidden", 404: b"Not Found", 500: b"Internal Server Error"}.get(code, b"Status")
    return (b"HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n" % (code, reason, len(body)) +
            headers + b"\r\n" + body)


def ok(body):
    return http(200, body, b"Content-Type: application/xml; charset=windows-1251\r\n")


def redirect(code, location):
    return http(code, b"", b"Location: " + location.encode() + b"\r\n")


def chunked(body, size):
    out = b""
    for at in range(0, len(body), size):
        part = body[at:at + size]
        out += b"%x\r\n" % len(part) + part + b"\r\n"
    return out + b"0\r\n\r\n"


def padding_headers(size):
    headers, i = b"", 0
    while len(headers) < size - 100:
        headers += b"X-Padding-%d: " % i + b"p" * 90 + b"\r\n"
        i += 1
    return headers


def damaged(data):
    data = bytearray(data)
    for i in range(len(data) // 3, len(data) // 3 + 8):
        data[i] ^= 0xFF
    return bytes(data)


def deflated(data):
    return zlib.compress(data, 9)


# -------------------------------------------------------------- servers

class Answer:
    def __init__(self, data=b"", way="whole", drip=0.2, repeat=b""):
        self.data, self.way, self.drip, self.repeat = data, way, drip, repeat


class Server:
    """Answers each path with its canned bytes, on 127.0.0.1, plain or TLS."""

    def __init__(self, tls=None, any_bytes=None):
        self.answers, self.requests = {}, []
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

    def url(self, path, scheme=None, host="localhost"):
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
    """An HTTP proxy that tunnels CONNECT to 127.0.0.1 alone, or answers
    every request with `refuse` when given one."""

    def __init__(self, refuse=None):
        self.heads = []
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
            upstream = socket.create_connection(("127.0.0.1", int(port)))
            connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")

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


def closed_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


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


# ---------------------------------------------------------------- rows

def answer_rows():
    """The Debian table EachAnswerOfTheServerShowsInKursOrInOneBox, row by
    row: (what, answer, outcome)."""
    laughs = (b'<?xml version="1.0"?><!DOCTYPE ValCurs [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
              b'<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>'
              b'<ValCurs Date="25.12.2026"><Valute ID="R01235"><CharCode>USD</CharCode><Nominal>1</Nominal>'
              b"<Name>&d;</Name><Value>78,2</Value></Valute></ValCurs>")
    huge = b'<?xml version="1.0"?><ValCurs Date="25.12.2026">' + b" " * (2 * 1024 * 1024) + b"</ValCurs>"

    def padded(size):
        body = real_day()
        return body + b" " * (size - len(body))

    zipped = gzip.compress(real_day(), mtime=0)
    deflate = deflated(real_day())
    return [
        ("the real day in windows-1251", Answer(ok(real_day())), "rate=78,2"),
        ("an answer of exactly 1 MB", Answer(ok(padded(1024 * 1024))), "rate=78,2"),
        ("an answer one byte larger", Answer(ok(padded(1024 * 1024 + 1))), "box=" + BOX["too large"]),
        ("the real day in UTF-8", Answer(ok(real_day("UTF-8"))), "rate=78,2"),
        ("VunitRate absent, nominal 1", Answer(ok(document([POUND, dollar(with_unit=False)]))), "rate=78,2000"),
        ("VunitRate absent, nominal 100",
         Answer(ok(document([TENGE, dollar("7820,5000", nominal="100", with_unit=False)]))), "rate=78,205"),
        ("gzip on the wire", Answer(http(200, deflate, b"Content-Encoding: deflate\r\n")), "rate=78,2"),
        ("two dollar entries", Answer(ok(document([dollar(), POUND, dollar("79,0000", "79")]))),
         "box=" + BOX["two dollars"]),
        ("no dollar entry", Answer(ok(document([POUND, TENGE]))), "box=" + BOX["no dollar"]),
        ("a value that does not read", Answer(ok(document([dollar("78.2000", "78.2")]))), "box=" + BOX["bad value"]),
        ("a date that does not read", Answer(ok(document([dollar()], date="2026-12-25"))), "box=" + BOX["bad date"]),
        ("a huge body", Answer(ok(huge)), "box=" + BOX["too large"]),
        ("a gzip bomb", Answer(http(200, gzip.compress(b"\0" * (64 * 1024 * 1024), 9, mtime=0),
                                    b"Content-Encoding: gzip\r\n")), "box=" + BOX["too large"]),
        ("HTTP 403", Answer(http(403, b"<html>Forbidden: SECRET PAGE</html>")), "box=" + status(403)),
        ("HTTP 500", Answer(http(500, b"Internal error: SECRET TRACE")), "box=" + status(500)),
        ("garbage", Answer(ok(b"\x01\x02garbage SECRET \xff")), "box=" + BOX["not xml"]),
        ("an HTML page", Answer(ok("<html><body>Сервис недоступен</body></html>".encode())), "box=" + BOX["not xml"]),
        ("an entity-expansion attempt", Answer(ok(laughs)), "box=" + BOX["not xml"]),
        ("a redirect to another host", Answer(redirect(302, "https://rate.invalid/daily")), "box=" + BOX["redirect"]),
        ("a redirect to http", Answer(redirect(301, "http://localhost/daily")), "box=" + BOX["redirect"]),
        ("a redirect to a file", Answer(redirect(302, "file:///etc/passwd")), "box=" + BOX["redirect"]),
        ("the connection closed at once", Answer(way="close"), "box=" + BOX["closed"]),
        ("a damaged gzip body", Answer(http(200, damaged(zipped), b"Content-Encoding: gzip\r\n")),
         "box=" + BOX["decoding"]),
        ("a damaged deflate body", Answer(http(200, damaged(deflate), b"Content-Encoding: deflate\r\n")),
         "box=" + BOX["decoding"]),
        ("a gzip body cut short", Answer(http(200, zipped[:len(zipped) // 2], b"Content-Encoding: gzip\r\n")),
         "box=" + BOX["decoding"]),
        ("a compression the program does not read", Answer(http(200, zipped, b"Content-Encoding: br\r\n")),
         "box=" + BOX["decoding"]),
        ("gzip in chunks", Answer(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" +
                                  chunked(zipped, 7)), "rate=78,2"),
        # Wine ends a chunked body cut short as if it were whole.
        ("chunks cut short", Answer(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                    chunked(real_day(), 100)[:300]), ("box=" + BOX["closed"], "box=" + BOX["not xml"])),
        # Wine's WinHTTP takes no interim answer.
        ("an interim answer first", Answer(b"HTTP/1.1 100 Continue\r\n\r\n" + ok(real_day())),
         ("rate=78,2", "box=" + BOX["not http"])),
        ("a head just under its limit", Answer(http(200, real_day(), padding_headers(60 * 1024))), "rate=78,2"),
        ("an endless body", Answer(b"HTTP/1.1 200 OK\r\n\r\n" + real_day(), "flood", repeat=b" " * 16384),
         "box=" + BOX["too large"]),
        # A document dated after the day asked.
        ("a later day's document", Answer(ok(document([dollar()], date="26.12.2026"))), "box=" + BOX["later day"]),
    ]


def head_rows():
    """Heads that never end: (what, answer, outcome)."""
    return [
        # The head's bounds (TheExchangeIsHttp11AndItsHeadIsBounded). Wine's
        # WinHTTP keeps no limit of the head and tells nothing of it before
        # it is whole: the deadline ends these there.
        ("an endless header line", Answer(b"HTTP/1.1 200 OK\r\nX-Endless: ", "flood", repeat=b"x" * 16384),
         ("box=" + BOX["head"], "box=" + BOX["deadline"])),
        ("endless headers", Answer(b"HTTP/1.1 200 OK\r\n", "flood", repeat=b"X-More: more\r\n" * 1000),
         ("box=" + BOX["head"], "box=" + BOX["deadline"])),
        ("an endless status line", Answer(b"HTTP/1.1 200 ", "flood", repeat=b"x" * 16384),
         ("box=" + BOX["head"], "box=" + BOX["deadline"])),
    ]


def run(wine, probe, workdir, certificates):
    failures = []

    def expect(what, got, wanted):
        # A row may allow a second outcome where Wine's WinHTTP differs
        # from Windows' (the row's comment says how).
        if got not in (wanted if isinstance(wanted, tuple) else (wanted,)):
            failures.append(f"{what}: got {got!r}, wanted {wanted!r}")

    trusted = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    trusted.load_cert_chain(certificates / "trusted-server.pem", certificates / "trusted-server.key")
    stranger = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    stranger.load_cert_chain(certificates / "stranger-server.pem", certificates / "stranger-server.key")

    # Every answer, over plain HTTP and over TLS.
    rows = answer_rows()
    for tls in (None, trusted):
        servers = []
        for what, answer, _ in rows:
            server = Server(tls)
            server.answers["/daily"] = answer
            servers.append(server)
        results = ask(wine, probe, [s.url("/daily") for s in servers])
        for (what, _, wanted), (got, ms) in zip(rows, results):
            expect(("https: " if tls else "http: ") + what, got, wanted)
            if ms > 10500:
                failures.append(f"{what}: took {ms} ms, beyond the exchange's 10 s")
        for server in servers:
            for request in server.requests:
                if request != "GET /daily?date_req=25/12/2026 HTTP/1.1":
                    failures.append(f"{what}: the request was {request!r}")
            server.close()

    # Heads that never end, with a deadline of 3 s for the test (the box
    # names 10 s all the same).
    for tls in (None, trusted):
        rows = head_rows()
        servers = []
        for what, answer, _ in rows:
            server = Server(tls)
            server.answers["/daily"] = answer
            servers.append(server)
        for (what, _, wanted), (got, _) in zip(rows, ask(wine, probe, [s.url("/daily") for s in servers], 3000)):
            expect(("https: " if tls else "http: ") + what, got, wanted)
        for server in servers:
            server.close()

    # The deadline, with a short one for the test: the box names 10 s.
    slow = [("a slow drip", Answer(ok(real_day()), "drip", 0.1)),
            ("a drip of headers alone", Answer(b"HTTP/1.1 200 OK\r\nX-Slow: " + b"x" * 100000, "drip", 0.1)),
            ("no answer at all", Answer(way="silent"))]
    servers = []
    for what, answer in slow:
        server = Server()
        server.answers["/daily"] = answer
        servers.append(server)
    for (what, _), (got, ms) in zip(slow, ask(wine, probe, [s.url("/daily") for s in servers], deadline=1500)):
        expect(what, got, "box=" + BOX["deadline"])
        if not 1400 <= ms <= 6000:
            failures.append(f"{what}: the deadline of 1.5 s ended it after {ms} ms")
    for server in servers:
        server.close()

    # Ending the program while the server holds the exchange ends it at
    # once: the fetcher given up after 0.5 s, the process is gone soon after
    # (the server would hold it 30 s; the bound leaves room for a loaded
    # machine's start of a Windows process).
    holding = Server()
    holding.answers["/daily"] = Answer(way="silent")
    started = time.monotonic()
    code, out = wine.wine(z_path(probe), "--give-up", "500", holding.url("/daily"), timeout=60)
    took = time.monotonic() - started
    if code != 0 or "given up" not in out or took > 8:
        failures.append(f"giving up a held exchange: exit {code}, {out.strip()!r}, after {took:.1f} s")
    holding.close()

    # Addresses that are not asked at all, credentials never shown,
    # nothing listening.
    nowhere = closed_port()
    bad = ["file:///etc/passwd", "data:text/xml,<ValCurs/>", "qrc:/daily", f"ftp://127.0.0.1:{nowhere}/daily",
           "127.0.0.1/daily", "https://", f"gopher://127.0.0.1:{nowhere}/daily"]
    for url, (got, _) in zip(bad, ask(wine, probe, bad)):
        expect(url, got, "box=" + BOX["address"])
    denied = Server()
    denied.answers["/daily"] = Answer(http(403, b"denied"))
    [(got, _)] = ask(wine, probe, [denied.url("/daily").replace("http://", "http://reader:s3cr3t@")])
    expect("a user and password in the address", got, "box=" + status(403))
    denied.close()
    [(got, _)] = ask(wine, probe, [f"http://localhost:{nowhere}/daily"])
    expect("nothing listens", got, "box=" + BOX["refused"])

    # TLS: the authorities trusted, redirects over https on the same host.
    good = Server(trusted)
    good.answers.update({"/daily": Answer(ok(real_day())), "/1": Answer(redirect(302, "/2")),
                         "/2": Answer(redirect(307, "/3")), "/0": Answer(redirect(302, "/1"))})
    good.answers["/3"] = Answer(redirect(301, good.url("/daily")))
    untrusted = Server(stranger)
    untrusted.answers["/daily"] = Answer(ok(real_day()))
    plain = Server()
    plain.answers["/upgrade"] = Answer(redirect(301, good.url("/daily")))
    plain_only = Server(any_bytes=http(400, b"plain HTTP here"))
    tls11_only = Server(any_bytes=b"\x15\x03\x02\x00\x02\x02\x46")
    tls_rows = [
        ("a certificate of a trusted authority", good.url("/daily"), "rate=78,2"),
        ("three redirects on the same host", good.url("/1"), "rate=78,2"),
        ("a fourth redirect", good.url("/0"), "box=" + BOX["redirect"]),
        ("from http to https on the same host", plain.url("/upgrade"), "rate=78,2"),
        ("a certificate no one trusts", untrusted.url("/daily"), "box=" + BOX["tls"]),
        # Wine checks a certificate's DNS names alone: asked by address,
        # the server's certificate for localhost is for another name.
        ("a certificate for another name", good.url("/daily", host="127.0.0.1"), "box=" + BOX["tls"]),
        # WinHTTP tells the caller no more than that TLS failed.
        ("plain HTTP on an https address", plain_only.url("/daily", "https"), "box=" + BOX["tls"]),
        ("a server of TLS 1.1 alone", tls11_only.url("/daily", "https"), "box=" + BOX["tls"]),
    ]
    for (what, _, wanted), (got, _) in zip(tls_rows, ask(wine, probe, [url for _, url, _ in tls_rows])):
        expect(what, got, wanted)

    # The proxy of Windows' settings.
    proxied = Server()
    proxied.answers["/daily"] = Answer(ok(real_day()))
    tunnel = TunnelProxy()
    garbage = TunnelProxy(refuse=b"\x01\x02 garbage SECRET\r\n\r\n")
    refusing = TunnelProxy(refuse=http(404, b"no"))
    target = f"http://localhost:{nowhere}/daily"
    proxy_rows = [
        ("an http address through the proxy", f"127.0.0.1:{proxied.port}", "", target, "rate=78,2"),
        ("the bypass list keeps the host from the proxy", f"127.0.0.1:{proxied.port}", "localhost;*.corp",
         target, "box=" + BOX["refused"]),
        ("a proxy for http alone leaves https direct", f"http=127.0.0.1:{nowhere}", "", good.url("/daily"),
         "rate=78,2"),
        ("https through a tunnel", f"127.0.0.1:{tunnel.port}", "", good.url("/daily"), "rate=78,2"),
        ("https=proxy through a tunnel", f"http=127.0.0.1:{nowhere};https=127.0.0.1:{tunnel.port}", "",
         good.url("/daily"), "rate=78,2"),
        ("a proxy that is not there", f"127.0.0.1:{nowhere}", "", good.url("/daily"),
         "box=" + BOX["proxy unreachable"]),
        # Wine's WinHTTP goes on with TLS over the proxy's refusal, and
        # tells a tunnel that closed from a server that did not answer.
        ("a proxy that answers CONNECT with 404", f"127.0.0.1:{refusing.port}", "", good.url("/daily"),
         ("box=" + BOX["proxy"], "box=" + BOX["tls"])),
        ("a proxy that answers garbage", f"127.0.0.1:{garbage.port}", "", good.url("/daily"),
         ("box=" + BOX["proxy"], "box=" + BOX["closed"])),
        ("an http address, the proxy not there", f"127.0.0.1:{nowhere}", "", target,
         "box=" + BOX["proxy unreachable"]),
    ]
    for what, proxy, bypass, url, wanted in proxy_rows:
        set_proxy(wine, proxy, bypass)
        [(got, _)] = ask(wine, probe, [url])
        expect(what, got, wanted)
    # A configuration script the user entered: its proxy is taken; a
    # script that does not load leaves the request direct.
    scripts = Server()
    script = (b'function FindProxyForURL(url, host) { return "PROXY 127.0.0.1:%d"; }' % tunnel.port)
    scripts.answers["/proxy.pac"] = Answer(http(200, script, b"Content-Type: application/x-ns-proxy-autoconfig\r\n"))
    before = len(tunnel.heads)
    set_proxy(wine, script=scripts.url("/proxy.pac", host="127.0.0.1"))
    [(got, _)] = ask(wine, probe, [good.url("/daily")])
    expect("the proxy of a configuration script", got, "rate=78,2")
    if len(tunnel.heads) != before + 1:
        failures.append(f"the configuration script's proxy saw {tunnel.heads[before:]}")
    set_proxy(wine, script=f"http://127.0.0.1:{nowhere}/proxy.pac")
    [(got, _)] = ask(wine, probe, [good.url("/daily")])
    expect("a configuration script that does not load", got, "rate=78,2")
    scripts.close()
    set_proxy(wine)
    if not any(head.startswith(f"CONNECT localhost:{good.port} ") for head in tunnel.heads):
        failures.append(f"the tunnel saw no CONNECT to localhost:{good.port}: {tunnel.heads}")
    if f"GET {target}?date_req=25/12/2026 HTTP/1.1" not in proxied.requests:
        failures.append(f"the proxy of an http address saw {proxied.requests}")
    for each in (good, untrusted, plain, plain_only, tls11_only, proxied, tunnel, garbage, refusing):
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
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    workdir, probe, trust = (Path(a).resolve() for a in sys.argv[1:4])
    wine = Wine(workdir)
    try:
        wine.start()
        certificates = make_certificates(workdir / "certificates")
        code, out = wine.wine(z_path(trust), z_path(certificates / "trusted-ca.der"))
        check(code == 0, f"the tests' authority was not trusted: {out}")
        failures = run(wine, probe, workdir, certificates)
        check(not failures, "\n  ".join([f"{len(failures)} rows failed:"] + failures))
        print("every row gave its rate or its one box")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        wine.stop()


if __name__ == "__main__":
    sys.exit(main())
