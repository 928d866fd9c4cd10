// Each failure's text as the user reads it in the box, once: the other
// tests check which failure it was.

#include "official_rate/rules/failure.h"
#include "official_rate/rules/windows_proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace official_rate {
namespace {

// The text of each failure with the status 404, the variable HTTPS_PROXY
// and the module's file /usr/lib/rublemer/rublemer-network.so. A failure
// added to the enumeration without its text here does not compile with
// warnings as errors (-Wswitch), and one past the last is none.
std::optional<std::string> Literal(Failure failure) {
    // There is no default branch on purpose: it would silence the compiler's warning about a
    // missing case and would give a text to values past the last failure, so the loop in the test
    // below would never end.
    switch (failure) {
        // An empty text is still a text. It differs from the nullopt at the end, so the loop goes
        // on past kNone.
        case Failure::kNone:
            return "";
        // The variable's name is part of the fixed wording here, and Detail returns nothing for
        // this failure.
        case Failure::kBadAddress:
            return "Курс ЦБ РФ не получен: адрес в переменной RUBLEMER_RATE_URL не подходит (нужен адрес https:// или http://)";
        case Failure::kCannotStart:
            return "Курс ЦБ РФ не получен: программе не хватило памяти, чтобы начать запрос";
        // The path is the detail passed to FailureMessage, and it must match the one that Detail
        // returns.
        case Failure::kNetworkModule:
            return "Курс ЦБ РФ не получен: сетевой модуль программы не загружается из файла "
                   "/usr/lib/rublemer/rublemer-network.so";
        case Failure::kNoNetwork:
            return "Курс ЦБ РФ не получен: нет подключения к сети";
        case Failure::kHostNotFound:
            return "Курс ЦБ РФ не получен: сервер не найден по имени";
        case Failure::kConnectionRefused:
            return "Курс ЦБ РФ не получен: сервер отказал в соединении";
        case Failure::kConnectionClosed:
            return "Курс ЦБ РФ не получен: сервер закрыл соединение, не ответив";
        case Failure::kNotHttp:
            return "Курс ЦБ РФ не получен: сервер ответил не по протоколу HTTP";
        // In the four proxy failures the variable's name comes from the detail. The server
        // failures around them carry no name.
        case Failure::kProxyUnreadable:
            return "Курс ЦБ РФ не получен: переменная HTTPS_PROXY не называет прокси-сервер в виде "
                   "http://[пользователь[:пароль]@]сервер[:порт]";
        case Failure::kProxyUnreachable:
            return "Курс ЦБ РФ не получен: прокси-сервер (переменная HTTPS_PROXY) недоступен: соединение с ним не установлено";
        case Failure::kProxy:
            return "Курс ЦБ РФ не получен: прокси-сервер (переменная HTTPS_PROXY) не передал запрос серверу";
        case Failure::kProxyDeadline:
            return "Курс ЦБ РФ не получен: прокси-сервер (переменная HTTPS_PROXY) не ответил за 10 секунд";
        // The same ten seconds as for the proxy, but blamed on the server. The two texts have to
        // stay different, as the test rejects repeated wording.
        case Failure::kDeadline:
            return "Курс ЦБ РФ не получен: сервер не ответил за 10 секунд";
        case Failure::kTls:
            return "Курс ЦБ РФ не получен: защищенное соединение не установлено: сертификат сервера не прошел проверку";
        case Failure::kTlsProtocol:
            return "Курс ЦБ РФ не получен: защищенное соединение не установлено: сервер не поддерживает TLS 1.2 или новее";
        case Failure::kTlsClientCertificate:
            return "Курс ЦБ РФ не получен: защищенное соединение не установлено: сервер требует сертификат клиента";
        // The status is passed with each failure, but this is the only text that shows it.
        case Failure::kHttpStatus:
            return "Курс ЦБ РФ не получен: сервер ответил ошибкой HTTP 404";
        // The limits here and in the two size failures below are plain text. If a number in the
        // program's message changes, it has to be changed here as well.
        case Failure::kRedirectRefused:
            return "Курс ЦБ РФ не получен: сервер перенаправил запрос туда, куда программа не пойдет "
                   "(разрешены не более 3 перенаправлений, только по https на тот же сервер)";
        case Failure::kHeadTooLarge:
            return "Курс ЦБ РФ не получен: заголовки ответа сервера больше 64 КБ";
        case Failure::kTooLarge:
            return "Курс ЦБ РФ не получен: ответ сервера больше 1 МБ";
        case Failure::kDecoding:
            return "Курс ЦБ РФ не получен: сервер прислал сжатый ответ, который не распаковывается";
        case Failure::kNotXml:
            return "Курс ЦБ РФ не получен: ответ сервера не является документом XML с курсами валют";
        case Failure::kNoUsdEntry:
            return "Курс ЦБ РФ не получен: в ответе сервера нет курса доллара США";
        case Failure::kTwoUsdEntries:
            return "Курс ЦБ РФ не получен: в ответе сервера больше одного курса доллара США";
        case Failure::kUsdEntryDisagrees:
            return "Курс ЦБ РФ не получен: в ответе сервера код и номер доллара США не согласны";
        case Failure::kBadValue:
            return "Курс ЦБ РФ не получен: курс доллара США в ответе сервера не читается";
        case Failure::kBadDate:
            return "Курс ЦБ РФ не получен: дата курса в ответе сервера не читается";
        case Failure::kLaterDay:
            return "Курс ЦБ РФ не получен: банк еще не установил курс на этот день, в ответе сервера курс на более поздний день";
        case Failure::kOther:
            return "Курс ЦБ РФ не получен: ошибка сети";
    }
    // Reached for a number that belongs to no failure, which is how the caller learns that the
    // table has ended.
    return std::nullopt;
}

// The third argument of FailureMessage for each failure. Unlike Literal this has a default, so the
// compiler will not point out a new failure whose message needs a detail: it gets an empty one,
// and the comparison of texts has to show it.
std::string Detail(Failure failure) {
    switch (failure) {
        case Failure::kProxyUnreadable:
        case Failure::kProxyUnreachable:
        case Failure::kProxy:
        case Failure::kProxyDeadline:
            return "HTTPS_PROXY";
        case Failure::kNetworkModule:
            return "/usr/lib/rublemer/rublemer-network.so";
        default:
            return "";
    }
}

TEST(RateFailure, EachSaysWhichInItsOwnWords) {
    // Maps each text to the number of the failure that had it first.
    std::map<std::string, int> seen;
    int kinds = 0;
    // The loop has no bound of its own. It counts up from 0 and relies on the failures being
    // numbered without gaps, since the first number without a text ends it.
    for (int i = 0;; ++i) {
        const Failure failure = static_cast<Failure>(i);
        const std::optional<std::string> literal = Literal(failure);
        if (!literal) break;
        ++kinds;
        EXPECT_EQ(FailureMessage(failure, 404, Detail(failure)), *literal) << "failure " << i;
        // The insertion reports false when the text is already in the map, which means that a user
        // could not tell two failures apart.
        EXPECT_TRUE(seen.emplace(*literal, i).second) << "the same words for two failures: " << *literal;
    }
    // Counting starts at 0, so passing kOther takes one kind more than its number. A gap in the
    // numbering before kOther would end the loop early and fail here, where it would otherwise
    // leave failures untested.
    EXPECT_GT(kinds, int(Failure::kOther)) << "the table stops before the last failure";
}

// A proxy's failure names https_proxy when no variable is given; the
// status is the one given.
TEST(RateFailure, NamesTheGivenStatusAndHttpsProxyByDefault) {
    EXPECT_EQ(FailureMessage(Failure::kHttpStatus, 500), "Курс ЦБ РФ не получен: сервер ответил ошибкой HTTP 500");
    EXPECT_EQ(FailureMessage(Failure::kProxy), "Курс ЦБ РФ не получен: прокси-сервер (переменная https_proxy) не передал запрос серверу");
    // The status means nothing to a proxy failure; 0 is there to reach the third argument.
    EXPECT_EQ(FailureMessage(Failure::kProxy, 0, "http_proxy"),
              "Курс ЦБ РФ не получен: прокси-сервер (переменная http_proxy) не передал запрос серверу");
}

// On Windows the proxy failures name the settings the proxy was set in.
TEST(RateFailure, NamesTheProxyOfWindowsSettingsAsSuch) {
    // This detail is a marker and is not printed as a name. It selects another sentence, in which
    // the words about the Windows settings replace the variable in brackets.
    EXPECT_EQ(FailureMessage(Failure::kProxyUnreachable, 0, kWindowsProxySettings),
              "Курс ЦБ РФ не получен: прокси-сервер, заданный в настройках Windows, недоступен: "
              "соединение с ним не установлено");
    EXPECT_EQ(FailureMessage(Failure::kProxy, 0, kWindowsProxySettings),
              "Курс ЦБ РФ не получен: прокси-сервер, заданный в настройках Windows, не передал запрос серверу");
    // The expected form is shorter than the one for a variable: a server and an optional port,
    // with no scheme and no user or password.
    EXPECT_EQ(FailureMessage(Failure::kProxyUnreadable, 0, kWindowsProxySettings),
              "Курс ЦБ РФ не получен: прокси-сервер, заданный в настройках Windows, записан не в виде сервер[:порт]");
}

}  // namespace
}  // namespace official_rate
