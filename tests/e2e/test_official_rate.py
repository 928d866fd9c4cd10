"""Today's official rate as a user asks for it: F5 in the window, the day
it asks for, the rate and its day read back over AT-SPI, and the window
going on while the server stalls. The server is the test's own, on
127.0.0.1."""

import datetime
import http.server
import ssl
import threading
import time
import urllib.parse

from desktop import ACTION_TIMEOUT, wait_until
from e2e_case import DesktopTestCase
from main_window import box_text

def day_document(date):
    """The bank's daily document of `date` ("DD.MM.YYYY")."""
    return ('<?xml version="1.0" encoding="windows-1251"?>'
            f'<ValCurs Date="{date}" name="Foreign Currency Market">'
            '<Valute ID="R01035"><NumCode>826</NumCode><CharCode>GBP</CharCode><Nominal>1</Nominal>'
            '<Name>Фунт стерлингов Соединенного королевства</Name><Value>98,7601</Value>'
            '<VunitRate>98,7601</VunitRate></Valute>'
            '<Valute ID="R01235"><NumCode>840</NumCode><CharCode>USD</CharCode><Nominal>1</Nominal>'
            '<Name>Доллар США</Name><Value>78,2000</Value><VunitRate>78,2</VunitRate></Valute>'
            '</ValCurs>').encode("windows-1251")


def local_day():
    """Today, the local calendar day, as "DD.MM.YYYY"."""
    return datetime.date.today().strftime("%d.%m.%Y")


# Longer than the program's deadline of 10 s for the whole exchange.
STALL_SECONDS = 25


class RateServer:
    """A server on 127.0.0.1 that answers with the document of the day asked
    for (date_req=DD/MM/YYYY), or of `dated` when that is set, moved by
    `shift` days; or with the status `status` when that is set; or holds
    every request unanswered while `stall` is set. While `hold` is set, an
    answer waits until `answer` is set; while `hold_body` is set, an answer
    sends its head and the first half of its body, then waits so for the
    rest; `answered` is set once one is sent.
    Given a certificate and its key it speaks TLS, as https://localhost
    (Wine compares a certificate's DNS names only), else plain HTTP."""

    def __init__(self, certificate=None, key=None):
        self.stall = threading.Event()
        self.release = threading.Event()
        self.hold = threading.Event()
        self.hold_body = threading.Event()
        self.answer = threading.Event()
        self.answered = threading.Event()
        self.requests = []
        self.dated = None
        self.shift = 0
        self.status = None
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                if server.stall.is_set():
                    server.release.wait(STALL_SECONDS)
                    return
                if server.hold.is_set() and not server.answer.wait(STALL_SECONDS):
                    return
                if server.status:
                    body = b"not today"
                    self.send_response(server.status)
                else:
                    body = day_document(moved(server.dated or server.day_asked(self.path) or "25.12.2026",
                                              server.shift))
                    self.send_response(200)
                    self.send_header("Content-Type", "application/xml; charset=windows-1251")
                self.send_header("Content-Length", str(len(body)))
                if server.hold_body.is_set():
                    # The head and the half in one write, as a server sends
                    # them: the client holds the first bytes of the body
                    # as soon as it has the head.
                    self._headers_buffer.append(b"\r\n")
                    head = b"".join(self._headers_buffer)
                    self._headers_buffer = []
                    self.wfile.write(head + body[:len(body) // 2])
                    if not server.answer.wait(STALL_SECONDS):
                        return
                    body = body[len(body) // 2:]
                else:
                    self.end_headers()
                self.wfile.write(body)
                server.answered.set()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.tls = certificate is not None
        if self.tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate, key)
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def reset(self):
        """As it was started: answering at once with the day asked for."""
        for event in (self.stall, self.release, self.hold, self.hold_body, self.answer, self.answered):
            event.clear()
        self.requests.clear()
        self.dated, self.shift, self.status = None, 0, None

    @staticmethod
    def day_asked(path):
        """The day a request asked for, as "DD.MM.YYYY", or None."""
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        days = query.get("date_req", [])
        return days[0].replace("/", ".") if len(days) == 1 else None

    def days_asked(self):
        return [self.day_asked(path) for path in self.requests]

    @property
    def url(self):
        host = "https://localhost" if self.tls else "http://127.0.0.1"
        return f"{host}:{self.httpd.server_address[1]}/scripts/XML_daily.asp"

    def close(self):
        self.release.set()
        self.answer.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def moved(day, days):
    """The day ("DD.MM.YYYY") moved by a number of days."""
    if not days:
        return day
    return (datetime.datetime.strptime(day, "%d.%m.%Y").date() + datetime.timedelta(days=days)).strftime("%d.%m.%Y")


def network_library_loaded(program):
    with open(f"/proc/{program.pid}/maps", encoding="utf-8", errors="replace") as maps:
        return "libQt6Network" in maps.read()


# The proxy settings of the test's own environment, which no request of a
# test may take.
PROXY_VARIABLES = ("https_proxy", "HTTPS_PROXY", "http_proxy", "no_proxy")


class RateServerCase(DesktopTestCase):
    """A run of Рублемер that asks the test's own server for the rate."""

    def setUp(self):
        self.server = RateServer()
        self.addCleanup(self.server.close)
        self.program = self.launch(env={"RUBLEMER_RATE_URL": self.server.url}, unset=PROXY_VARIABLES)
        from main_window import MainWindow
        self.window = MainWindow(self.desktop, self.program)


class OfficialRate(RateServerCase):

    def rate_field(self):
        return self.window.fields()[0]

    def test_f5_puts_the_rate_and_its_day_into_kurs(self):
        self.assertFalse(network_library_loaded(self.program),
                         "the network library is loaded before the rate is asked for")
        self.window.fill(1, "3")
        # Today on either side of the request, should midnight come between.
        days = {local_day()}
        self.window.press_key("F5")
        wait_until(lambda: self.window.field_text(0) == "78,2", ACTION_TIMEOUT,
                   f"Курс to hold the rate (it holds {self.window.field_text(0)!r})")
        days.add(local_day())
        self.assertEqual(len(self.server.requests), 1)
        asked = self.server.days_asked()[0]
        self.assertIn(asked, days, f"the day asked for is today: {self.server.requests}")
        self.assertEqual(self.server.requests, ["/scripts/XML_daily.asp?date_req=" + asked.replace(".", "/")])
        wait_until(lambda: self.rate_field().description == f"Курс ЦБ РФ на {asked}", ACTION_TIMEOUT,
                   f"Курс's description (it is {self.rate_field().description!r})")
        self.assertEqual(self.window.message_boxes(), [])
        self.assertEqual(self.window.result_line(), "=", "the result line waits for Пересчет")
        self.assertTrue(network_library_loaded(self.program))

        self.window.click("Пересчет")
        self.window.wait_result("3 $ = 234,6 руб.")
        # Typing into Курс takes the description away.
        self.window.fill(0, "80")
        wait_until(lambda: self.rate_field().description == "", ACTION_TIMEOUT,
                   "Курс's description to be cleared")

    def test_the_window_goes_on_while_the_server_stalls(self):
        self.server.stall.set()
        self.window.fill(0, "62,5")
        self.window.press_key("F5")
        wait_until(lambda: self.server.requests, ACTION_TIMEOUT, "the request to reach the server")
        asked = time.monotonic()
        # The user keeps typing into Цена and recalculating meanwhile.
        for price, result in (("3", "3 $ = 187,5 руб."), ("40", "40 $ = 2500 руб."), ("2,5", "2,5 $ = 156,25 руб.")):
            self.window.fill(1, price)
            self.window.click("Пересчет")
            self.window.wait_result(result)
        self.window.fill(1, "")
        self.desktop.type_text("12345")
        wait_until(lambda: self.window.field_text(1) == "12345", ACTION_TIMEOUT, "Цена to take every key")
        self.assertEqual(self.window.message_boxes(), [], "nothing was reported before the deadline")

        # The deadline ends the exchange: one box says so, Курс keeps its text.
        box = wait_until(lambda: (self.window.message_boxes() or [None])[0], ACTION_TIMEOUT + 20,
                         "the box of the deadline")
        self.assertGreater(time.monotonic() - asked, 5, "the box came long before the deadline")
        self.assertEqual(box_text(box), "Курс ЦБ РФ не получен: сервер не ответил за 10 секунд.")
        self.window.close_box_with_ok(box)
        self.assertEqual(self.window.field_text(0), "62,5")
        self.assertEqual(self.rate_field().description, "")
        self.assertEqual(len(self.server.requests), 1)

    def test_zavershit_ends_the_program_at_once_while_the_server_stalls(self):
        self.server.stall.set()
        self.window.press_key("F5")
        wait_until(lambda: self.server.requests, ACTION_TIMEOUT, "the request to reach the server")
        self.window.click("Завершить")
        # Well before the exchange's own deadline of 10 s.
        self.assertEndsWith(self.program, 0, timeout=5)
