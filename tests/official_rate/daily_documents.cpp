#include "daily_documents.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <stdexcept>

namespace official_rate_test {

TestEntry Pound() { return {"R01035", "826", "GBP", "1", "Фунт стерлингов Соединенного королевства", "98,7601", "98,7601"}; }

TestEntry Dollar(std::string value, std::string unitRate) {
    return {"R01235", "840", "USD", "1", "Доллар США", std::move(value), std::move(unitRate)};
}

TestEntry Tenge() { return {"R01335", "398", "KZT", "100", "Казахстанских тенге", "15,1234", "0,151234"}; }

#ifdef _WIN32
// Through Windows' own code pages: UTF-16 between them, and no character
// replaced by a look-alike or a default.
std::string ToWindows1251(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (wide == 0) throw std::runtime_error("text not in UTF-8");
    std::wstring text(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), text.data(), wide);
    BOOL replaced = FALSE;
    const int size = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text.data(), wide, nullptr, 0, nullptr, &replaced);
    std::string out(size, '\0');
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text.data(), wide, out.data(), size, nullptr, &replaced);
    if (size == 0 || replaced) throw std::runtime_error("text not in windows-1251");
    return out;
}
#else
std::string ToWindows1251(const std::string& utf8) {
    iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
    if (cd == iconv_t(-1)) throw std::runtime_error("no windows-1251 in iconv");
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1)) throw std::runtime_error("text not in windows-1251");
    out.resize(out.size() - outLeft);
    return out;
}
#endif

std::string DailyDocument(const std::vector<TestEntry>& entries, std::string date, Encoding encoding) {
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"") +
                       (encoding == Encoding::kWindows1251 ? "windows-1251" : "UTF-8") + "\"?>";
    text += "<ValCurs Date=\"" + date + "\" name=\"Foreign Currency Market\">";
    for (const TestEntry& e : entries) {
        text += "<Valute ID=\"" + e.id + "\"><NumCode>" + e.numCode + "</NumCode><CharCode>" + e.charCode +
                "</CharCode><Nominal>" + e.nominal + "</Nominal><Name>" + e.name + "</Name><Value>" + e.value +
                "</Value>";
        if (e.withUnitRate) text += "<VunitRate>" + e.unitRate + "</VunitRate>";
        text += "</Valute>";
    }
    text += "</ValCurs>";
    return encoding == Encoding::kWindows1251 ? ToWindows1251(text) : text;
}

}  // namespace official_rate_test
