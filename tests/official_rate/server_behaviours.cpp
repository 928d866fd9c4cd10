/*
 * Turns a JSON table of server behaviours into the answers a test server sends and the results
 * expected of a client. The table is loaded once and shared, and each named list of rows becomes a
 * list of Behaviour objects holding the expected box or rate. A Behaviour keeps its raw row,
 * because URLs and answer bytes depend on the ports and scheme in a Place and are built only when
 * one is passed in. Answer bytes come from a small recursive language of JSON pieces. Bad table
 * data is reported as a test failure and replaced by an empty or fallback value, so callers carry
 * on.
 */
#include "server_behaviours.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <gtest/gtest.h>

#include "daily_documents.h"

namespace official_rate_test {
namespace {

// On Debian the servers listen on 127.0.0.1; the other spelling of the
// same host is localhost.
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kOtherHost = "localhost";

// Loaded on the first call and kept for the process. A failed load is reported once. Later calls
// then see an empty object, and lookups for rows, boxes or addresses report what they miss.
const QJsonObject& Table() {
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(RUBLEMER_SERVER_BEHAVIOURS));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the table of server behaviours does not open: " << file.fileName().toStdString() << ": "
                          << file.errorString().toStdString();
            return QJsonObject();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (!document.isObject()) {
            ADD_FAILURE() << "the table of server behaviours does not read: " << error.errorString().toStdString()
                          << " at byte " << error.offset;
            return QJsonObject();
        }
        return document.object();
    }();
    return table;
}

void Unreadable(const QJsonValue& piece, const char* why) {
    // QJsonDocument takes only an array or object at the top, so the piece is wrapped in an array
    // to let a bare string or number be printed too.
    ADD_FAILURE() << "a piece of an answer does not read (" << why
                  << "): " << QJsonDocument(QJsonArray{piece}).toJson(QJsonDocument::Compact).toStdString();
}

TestEntry Entry(const QJsonValue& value) {
    if (value.toString() == QLatin1String("pound")) return Pound();
    if (value.toString() == QLatin1String("tenge")) return Tenge();
    if (value.toString() == QLatin1String("dollar")) return Dollar();
    const QJsonObject dollar = value.toObject().value(QLatin1String("dollar")).toObject();
    // An empty {"dollar": {}} is refused as well, as it looks the same here as a missing key; the
    // plain string "dollar" gives the defaults.
    if (dollar.isEmpty()) {
        Unreadable(value, "an entry is pound, tenge, dollar or {\"dollar\": {...}}");
        return {};
    }
    // Each field falls back on its own and nothing is recalculated: a row giving only the value
    // "80,0000" keeps the unit rate "78,2". The fields must be JSON strings, since a number also
    // yields the default.
    TestEntry entry = Dollar(dollar.value(QLatin1String("value")).toString(QStringLiteral("78,2000")).toStdString(),
                             dollar.value(QLatin1String("unit")).toString(QStringLiteral("78,2")).toStdString());
    entry.nominal = dollar.value(QLatin1String("nominal")).toString(QStringLiteral("1")).toStdString();
    entry.withUnitRate = dollar.value(QLatin1String("unit_rate")).toBool(true);
    return entry;
}

QByteArray Document(const QJsonObject& document) {
    std::vector<TestEntry> entries;
    const QJsonValue listed = document.value(QLatin1String("entries"));
    // Leaving "entries" out gives the usual three, while an explicit empty array gives a document
    // with no entries.
    if (listed.isUndefined()) entries = {Pound(), Dollar(), Tenge()};
    for (const QJsonValue& entry : listed.toArray()) entries.push_back(Entry(entry));
    const QString encoding = document.value(QLatin1String("encoding")).toString(QStringLiteral("windows-1251"));
    return QByteArray::fromStdString(
        DailyDocument(entries, document.value(QLatin1String("date")).toString(QStringLiteral("25.12.2026")).toStdString(),
                      encoding == QLatin1String("UTF-8") ? Encoding::kUtf8 : Encoding::kWindows1251));
}

// Encodes a body in HTTP chunks with hexadecimal lengths. For 20 bytes and size 16 the chunks are
// headed "10" and "4", then the zero chunk ends the body. An empty body is just that last chunk.
// The size must be above zero, because the loop advances by it.
QByteArray Chunked(const QByteArray& body, qsizetype size) {
    QByteArray chunked;
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray part = body.mid(at, size);
        chunked += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return chunked + "0\r\n\r\n";
}

// The filled-in text of the box `key`, for a row whose proxy came from
// `variable`.
std::string BoxText(const QString& key, int status, const QString& variable) {
    const QJsonObject boxes = Table().value(QLatin1String("boxes")).toObject();
    if (!boxes.contains(key)) {
        ADD_FAILURE() << "no box \"" << key.toStdString() << "\" in the table of server behaviours";
        return key.toStdString();
    }
    // The proxy's name has a {variable} of its own, filled here before the name goes into the box
    // text.
    const QString proxy = Table()
                              .value(QLatin1String("proxy names"))
                              .toObject()
                              .value(QLatin1String("debian"))
                              .toString()
                              .replace(QLatin1String("{variable}"), variable);
    return boxes.value(key)
        .toString()
        .replace(QLatin1String("{status}"), QString::number(status))
        .replace(QLatin1String("{proxy}"), proxy)
        .replace(QLatin1String("{variable}"), variable)
        .toStdString();
}

Behaviour Read(const QJsonObject& row) {
    Behaviour behaviour;
    behaviour.row = row;
    behaviour.what = row.value(QLatin1String("what")).toString().toStdString();
    const QString variable = row.value(QLatin1String("variable")).toString();
    // Rows without a "what" are labelled from their proxy settings, as in "variable=proxy for
    // target". The proxy is either a string or an object whose "text" is shown.
    if (behaviour.what.empty()) {
        const QJsonValue proxy = row.value(QLatin1String("proxy"));
        behaviour.what = (variable + "=" + (proxy.isString() ? proxy.toString() : proxy[QLatin1String("text")].toString()) +
                          " for " + row.value(QLatin1String("target")).toString())
                             .toStdString();
    }
    // A row expects either a box or a rate; when "box" is present, any "rate" is ignored.
    if (row.contains(QLatin1String("box")))
        behaviour.box = BoxText(row.value(QLatin1String("box")).toString(), row.value(QLatin1String("status")).toInt(),
                                variable);
    else behaviour.rate = row.value(QLatin1String("rate")).toString().toStdString();
    return behaviour;
}

}  // namespace

// Works on its own copy of the text. The braces are part of each match, so {port} does not touch
// {closed_port}.
QString Filled(QString text, const Place& place) {
    return text.replace(QLatin1String("{host}"), QLatin1String(kHost))
        .replace(QLatin1String("{other_host}"), QLatin1String(kOtherHost))
        .replace(QLatin1String("{port}"), QString::number(place.port))
        .replace(QLatin1String("{scheme}"), place.scheme)
        .replace(QLatin1String("{closed_port}"), QString::number(place.closedPort));
}

QByteArray HeaderPadding(qsizetype size) {
    QByteArray headers;
    // Each line is 105 bytes while the number has one digit, and adding stops within 100 bytes of
    // the goal. For 1000 that means nine lines, 945 bytes; for 100 or less, none.
    for (int i = 0; headers.size() < size - 100; ++i) headers += "X-Padding-" + QByteArray::number(i) + ": " + QByteArray(90, 'p') + "\r\n";
    return headers;
}

// Strings become UTF-8, arrays are joined in order, and an object is decided by the first key
// matched below, so the order of the tests matters. Pieces nest, for example gzip inside chunked
// inside http. Placeholders are filled only in a redirect's target; other text goes out as
// written.
QByteArray Piece(const QJsonValue& piece, const Place& place) {
    // A piece left out ("headers" of an answer with none) is no bytes.
    if (piece.isUndefined()) return {};
    if (piece.isString()) return piece.toString().toUtf8();
    if (piece.isArray()) {
        QByteArray bytes;
        for (const QJsonValue& part : piece.toArray()) bytes += Piece(part, place);
        return bytes;
    }
    const QJsonObject o = piece.toObject();
    const auto of = [&](const char* name) { return Piece(o.value(QLatin1String(name)), place); };
    const auto number = [&](const char* name) { return qsizetype(o.value(QLatin1String(name)).toDouble()); };
    // One byte per character, for bytes that are not valid UTF-8: U+00FF becomes the single byte
    // FF, not C3 BF.
    if (o.contains(QLatin1String("latin1"))) return o.value(QLatin1String("latin1")).toString().toLatin1();
    if (o.contains(QLatin1String("document"))) return Document(o.value(QLatin1String("document")).toObject());
    if (o.contains(QLatin1String("repeat"))) return of("repeat").repeated(number("times"));
    if (o.contains(QLatin1String("pad_to"))) {
        const QByteArray bytes = of("of");
        return bytes + QByteArray(number("pad_to") - bytes.size(), ' ');
    }
    if (o.contains(QLatin1String("gzip"))) return Gzip(of("gzip"));
    // qCompress: four bytes of length, then the zlib stream.
    if (o.contains(QLatin1String("zlib"))) return qCompress(of("zlib"), 9).mid(4);
    if (o.contains(QLatin1String("damaged"))) {
        QByteArray bytes = of("damaged");
        // Inverts up to eight bytes from a third of the way in, leaving the length and the
        // beginning intact: bytes 100 to 107 of 300.
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 8 && i < bytes.size(); ++i) bytes[i] = char(~bytes[i]);
        return bytes;
    }
    if (o.contains(QLatin1String("first"))) {
        const QByteArray bytes = of("of");
        return bytes.left(o.value(QLatin1String("first")) == QLatin1String("half") ? bytes.size() / 2 : number("first"));
    }
    if (o.contains(QLatin1String("chunked"))) return Chunked(of("chunked"), number("size"));
    if (o.contains(QLatin1String("header_padding"))) return HeaderPadding(number("header_padding"));
    if (o.contains(QLatin1String("http"))) return HttpAnswer(int(number("http")), of("body"), of("headers"));
    // The header names windows-1251 whatever the body's encoding; a row needing other headers uses
    // "http".
    if (o.contains(QLatin1String("ok")))
        return HttpAnswer(200, of("ok"), "Content-Type: application/xml; charset=windows-1251\r\n");
    if (o.contains(QLatin1String("redirect")))
        return Redirect(int(number("redirect")), Filled(o.value(QLatin1String("to")).toString(), place).toUtf8());
    Unreadable(piece, "no piece of that kind");
    return {};
}

Answer Behaviour::AnswerAt(const Place& place) const {
    Answer answer;
    answer.bytes = Piece(row.value(QLatin1String("answer")), place);
    const QString way = row.value(QLatin1String("way")).toString(QStringLiteral("whole"));
    // An unknown way is reported and leaves the answer's default way in place.
    if (way == QLatin1String("close")) answer.way = Answer::Way::kCloseNow;
    else if (way == QLatin1String("silent")) answer.way = Answer::Way::kSilent;
    else if (way == QLatin1String("drip")) answer.way = Answer::Way::kDrip;
    else if (way == QLatin1String("flood")) answer.way = Answer::Way::kFlood;
    else if (way != QLatin1String("whole")) ADD_FAILURE() << what << ": no way " << way.toStdString();
    answer.dripMilliseconds = row.value(QLatin1String("drip_ms")).toInt(200);
    if (answer.way == Answer::Way::kFlood) answer.repeat = Piece(row.value(QLatin1String("repeat")), place);
    return answer;
}

QString Behaviour::UrlAt(const Place& place) const {
    return Filled(row.value(QLatin1String("url")).toString(QStringLiteral("{scheme}://{host}:{port}/daily")), place);
}

std::vector<Behaviour> Behaviours(const QString& table) {
    // "tls rows" are the rows of the table "tls".
    const QStringList path = table.split(QLatin1Char(' '));
    QJsonValue rows = Table().value(path[0]);
    if (path.size() > 1) rows = rows.toObject().value(path[1]);
    // An empty list fails too, since a loop over no rows would check nothing.
    if (!rows.isArray() || rows.toArray().isEmpty()) {
        ADD_FAILURE() << "no rows \"" << table.toStdString() << "\" in the table of server behaviours";
        return {};
    }
    std::vector<Behaviour> behaviours;
    for (const QJsonValue& row : rows.toArray()) behaviours.push_back(Read(row.toObject()));
    return behaviours;
}

QStringList UnaskedAddresses(const Place& place) {
    QStringList urls;
    for (const QJsonValue& url : Table().value(QLatin1String("addresses")).toObject().value(QLatin1String("urls")).toArray())
        urls.append(Filled(url.toString(), place));
    if (urls.isEmpty()) ADD_FAILURE() << "no addresses in the table of server behaviours";
    return urls;
}

}  // namespace official_rate_test
