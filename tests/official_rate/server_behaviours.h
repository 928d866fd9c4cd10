#pragma once
// The table of server behaviours (server_behaviours.json) as the Debian
// tests read it: each row's answer made into bytes, its address and the
// outcome it wants here, the box's text filled in. The Windows tests read
// the same file (windows/winhttp_test.py).

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "test_server.h"

namespace official_rate_test {

// Where a row's server is asked, for its address and the addresses in its
// answer.
struct Place {
    QString scheme = QStringLiteral("http");
    quint16 port = 0;
    quint16 closedPort = 0;
};

struct Behaviour {
    std::string what;
    QJsonObject row;  // the other columns, as written
    // What Курс shows afterwards ("" when a box is shown), and the box's
    // text without its full stop ("" for none).
    std::string rate, box;

    // The answer's bytes and way for a server at `place`.
    Answer AnswerAt(const Place& place) const;
    // The address asked: the row's own, else the server's /daily.
    QString UrlAt(const Place& place) const;
};

// The rows of `table` ("answers", "deadline", "heads", "tls rows",
// "proxy rows"). A table that is not there, or a row that does not read,
// fails the test that asks for it.
std::vector<Behaviour> Behaviours(const QString& table);
// The addresses of the table of addresses, filled in for `place`.
QStringList UnaskedAddresses(const Place& place);
// The bytes of an answer's piece (server_behaviours.json tells them).
QByteArray Piece(const QJsonValue& piece, const Place& place);
// `text` with {host}, {other_host}, {port}, {scheme} and {closed_port}.
QString Filled(QString text, const Place& place);

// Header lines of about `size` bytes in all.
QByteArray HeaderPadding(qsizetype size);

}  // namespace official_rate_test
