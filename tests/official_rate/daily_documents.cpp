#include "daily_documents.h"

#include <cstddef>
#include <stdexcept>

namespace official_rate_test {

TestEntry Pound() { return {"R01035", "826", "GBP", "1", "Фунт стерлингов Соединенного королевства", "98,7601", "98,7601"}; }

TestEntry Dollar(std::string value, std::string unitRate) {
    return {"R01235", "840", "USD", "1", "Доллар США", std::move(value), std::move(unitRate)};
}

TestEntry Tenge() { return {"R01335", "398", "KZT", "100", "Казахстанских тенге", "15,1234", "0,151234"}; }

// ASCII as it is, and the Russian letters: А to я (U+0410 to U+044F) are
// 0xC0 to 0xFF, Ё and ё 0xA8 and 0xB8. The tests' texts need no more, and
// this reads the same on every system, without a conversion library.
std::string ToWindows1251(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if ((c & 0xE0) != 0xC0 || i + 1 == utf8.size()) throw std::runtime_error("text not in windows-1251");
        const unsigned next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) throw std::runtime_error("text not in UTF-8");
        const unsigned code = (c & 0x1Fu) << 6 | (next & 0x3Fu);
        if (code >= 0x410 && code <= 0x44F) out += char(0xC0 + (code - 0x410));
        else if (code == 0x401) out += char(0xA8);
        else if (code == 0x451) out += char(0xB8);
        else throw std::runtime_error("text not in windows-1251");
    }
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
