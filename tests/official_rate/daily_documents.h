#pragma once
// Daily rates documents as the bank writes them, for the tests: the real
// layout with its Cyrillic names, in windows-1251 or UTF-8.

#include <string>
#include <vector>

namespace official_rate_test {

struct TestEntry {
    std::string id, numCode, charCode, nominal, name, value;
    // Left out of the entry when empty and `withUnitRate` is false.
    std::string unitRate;
    bool withUnitRate = true;
};

// A few entries around the dollar, as on a real day.
TestEntry Pound();
TestEntry Dollar(std::string value = "78,2000", std::string unitRate = "78,2");
TestEntry Tenge();  // Nominal 100

enum class Encoding { kWindows1251, kUtf8 };

// The whole document: declaration, <ValCurs Date=...>, the entries.
std::string DailyDocument(const std::vector<TestEntry>& entries, std::string date = "25.12.2026",
                          Encoding encoding = Encoding::kWindows1251);

// UTF-8 text in windows-1251.
std::string ToWindows1251(const std::string& utf8);

}  // namespace official_rate_test
