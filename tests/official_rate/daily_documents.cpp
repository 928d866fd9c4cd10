#include "daily_documents.h"

#include <iconv.h>

#include <stdexcept>

namespace official_rate_test {

TestEntry Pound() { return {"R01035", "826", "GBP", "1", "Фунт стерлингов Соединенного королевства", "98,7601", "98,7601"}; }

TestEntry Dollar(std::string value, std::string unitRate) {
    return {"R01235", "840", "USD", "1", "Доллар США", std::move(value), std::move(unitRate)};
}

TestEntry Tenge() { return {"R01335", "398", "KZT", "100", "Казахстанских тенге", "15,1234", "0,151234"}; }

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
