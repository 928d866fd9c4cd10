/*
 * Turns a failure code into one Russian sentence: a shared opening, then the reason. Numbers in
 * the text come from the exchange limits at compile time, so a changed limit changes the message
 * with it. The meaning of detail depends on the code: a file for the network module, a variable's
 * name or the Windows marker for the proxy failures, and unused for the rest.
 */
#include "official_rate/rules/failure.h"

#include <cstddef>

#include "official_rate/rules/exchange_limits.h"
#include "official_rate/rules/windows_proxy.h"

namespace official_rate {
namespace {

// The limits in the units the messages name them in, which they are whole
// numbers of.
static_assert(kDeadlineMilliseconds % 1000 == 0);
// The division below drops any remainder: a limit of 1536 * 1024 bytes would be shown as 1 МБ.
static_assert(kLargestAnswer % (1024 * 1024) == 0);
static_assert(kLargestHead % 1024 == 0);
// 10000 milliseconds give 10. The messages write "секунд" after it as fixed text, so a limit such
// as 21 would need another form of the word.
constexpr int kDeadlineSeconds = kDeadlineMilliseconds / 1000;
constexpr std::size_t kLargestAnswerMegabytes = kLargestAnswer / (1024 * 1024);
constexpr std::size_t kLargestHeadKilobytes = kLargestHead / 1024;

// The proxy as the messages name it: by the variable it came from, or, on
// Windows, by the settings the user set it in.
std::string Proxy(std::string_view detail) {
    // The phrase ends with a comma because it closes the clause before the verb the caller adds,
    // as in "заданный в настройках Windows, недоступен".
    if (detail == kWindowsProxySettings) return "прокси-сервер, заданный в настройках Windows,";
    // An empty detail falls back to https_proxy, so the brackets always name some variable.
    return "прокси-сервер (переменная " + std::string(detail.empty() ? std::string_view("https_proxy") : detail) + ")";
}

}  // namespace

std::string FailureMessage(Failure failure, int httpStatus, std::string_view detail) {
    const std::string lead = "Курс ЦБ РФ не получен: ";
    // The same fallback as in Proxy, for the unreadable proxy's sentence, which names the variable
    // in another phrase.
    const std::string variable(detail.empty() ? std::string_view("https_proxy") : detail);
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new Failure without a message.
    switch (failure) {
        case Failure::kNone:
            // No opening either: an empty string means there is nothing to report.
            return {};
        case Failure::kBadAddress:
            return lead + "адрес в переменной RUBLEMER_RATE_URL не подходит (нужен адрес https:// или http://)";
        case Failure::kCannotStart:
            return lead + "программе не хватило памяти, чтобы начать запрос";
        case Failure::kNetworkModule:
            return lead + "сетевой модуль программы не загружается из файла " + std::string(detail);
        case Failure::kNoNetwork:
            return lead + "нет подключения к сети";
        case Failure::kHostNotFound:
            return lead + "сервер не найден по имени";
        case Failure::kConnectionRefused:
            return lead + "сервер отказал в соединении";
        case Failure::kConnectionClosed:
            return lead + "сервер закрыл соединение, не ответив";
        case Failure::kNotHttp:
            return lead + "сервер ответил не по протоколу HTTP";
        case Failure::kProxyUnreadable:
            // A proxy from Windows' settings has no variable to name, and the form shown for it
            // leaves out the scheme, user and password.
            if (detail == kWindowsProxySettings)
                return lead + "прокси-сервер, заданный в настройках Windows, записан не в виде сервер[:порт]";
            return lead + "переменная " + variable +
                   " не называет прокси-сервер в виде http://[пользователь[:пароль]@]сервер[:порт]";
        case Failure::kProxyUnreachable:
            return lead + Proxy(detail) + " недоступен: соединение с ним не установлено";
        case Failure::kProxy:
            return lead + Proxy(detail) + " не передал запрос серверу";
        case Failure::kProxyDeadline:
            return lead + Proxy(detail) + " не ответил за " + std::to_string(kDeadlineSeconds) + " секунд";
        case Failure::kDeadline:
            return lead + "сервер не ответил за " + std::to_string(kDeadlineSeconds) + " секунд";
        case Failure::kTls:
            return lead + "защищенное соединение не установлено: сертификат сервера не прошел проверку";
        case Failure::kTlsProtocol:
            return lead + "защищенное соединение не установлено: сервер не поддерживает TLS 1.2 или новее";
        case Failure::kTlsClientCertificate:
            return lead + "защищенное соединение не установлено: сервер требует сертификат клиента";
        case Failure::kHttpStatus:
            // The only message that uses httpStatus; 404 ends it with "HTTP 404".
            return lead + "сервер ответил ошибкой HTTP " + std::to_string(httpStatus);
        case Failure::kRedirectRefused:
            // States the conditions of RedirectAllowed in words. The number follows
            // kMostRedirects, but the rest is fixed text and has to be changed along with that
            // rule.
            return lead + "сервер перенаправил запрос туда, куда программа не пойдет (разрешены не более " +
                   std::to_string(kMostRedirects) + " перенаправлений, только по https на тот же сервер)";
        case Failure::kHeadTooLarge:
            return lead + "заголовки ответа сервера больше " + std::to_string(kLargestHeadKilobytes) + " КБ";
        case Failure::kTooLarge:
            return lead + "ответ сервера больше " + std::to_string(kLargestAnswerMegabytes) + " МБ";
        case Failure::kDecoding:
            return lead + "сервер прислал сжатый ответ, который не распаковывается";
        case Failure::kNotXml:
            return lead + "ответ сервера не является документом XML с курсами валют";
        case Failure::kNoUsdEntry:
            return lead + "в ответе сервера нет курса доллара США";
        case Failure::kTwoUsdEntries:
            return lead + "в ответе сервера больше одного курса доллара США";
        case Failure::kUsdEntryDisagrees:
            return lead + "в ответе сервера код и номер доллара США не согласны";
        case Failure::kBadValue:
            return lead + "курс доллара США в ответе сервера не читается";
        case Failure::kBadDate:
            return lead + "дата курса в ответе сервера не читается";
        case Failure::kLaterDay:
            return lead + "банк еще не установил курс на этот день, в ответе сервера курс на более поздний день";
        case Failure::kOther:
            // Leaves the switch for the general network message, which a value outside the enum
            // would get as well.
            break;
    }
    return lead + "ошибка сети";
}

}  // namespace official_rate
