#pragma once
// The cases every dialog of a chosen day is tested with, on Debian (Qt)
// and on Windows (Win32): a day typed against a clock of the test's own,
// and the arrows stepping a part of the day. Plain C++.

#include <vector>

#include "official_rate/day/rate_day.h"

namespace official_rate::dialog_cases {

inline constexpr const char* kNoSuchDay = "Такого дня нет.";
inline constexpr const char* kBeforeFirst = "Курс ЦБ РФ установлен с 01.07.1992.";
inline constexpr const char* kAfterTomorrow = "Курс на дни после завтрашнего еще не установлен.";

struct TypedCase {
    CalendarDate today;
    const char* typed;
    const char* outcome;  // the day taken, or the line under the field
};

// Today in a 31-day month, a 30-day month, a February of 28 days and one
// of 29, on the year's first and last days; then the clock before the
// bank's first day.
inline const std::vector<TypedCase>& TypedCases() {
    static const std::vector<TypedCase> cases = {
        {{4, 1, 2027}, "15.03.2024", "15.03.2024"},
        {{4, 1, 2027}, "29.02.2024", "29.02.2024"},
        {{4, 1, 2027}, "31.12.2025", "31.12.2025"},
        {{10, 2, 2026}, "31.05.2024", "31.05.2024"},
        {{10, 2, 2026}, "30.01.2024", "30.01.2024"},
        {{15, 4, 2026}, "31.05.2024", "31.05.2024"},
        {{28, 2, 2026}, "01.03.2026", "01.03.2026"},
        {{28, 2, 2026}, "29.02.2026", kNoSuchDay},
        {{29, 2, 2024}, "29.02.2024", "29.02.2024"},
        {{29, 2, 2024}, "02.03.2024", kAfterTomorrow},
        {{30, 4, 2026}, "31.03.2026", "31.03.2026"},
        {{30, 4, 2026}, "31.04.2025", kNoSuchDay},
        {{1, 1, 2027}, "31.12.2026", "31.12.2026"},
        {{31, 12, 2026}, "01.01.2027", "01.01.2027"},
        {{31, 12, 2026}, "02.01.2027", kAfterTomorrow},
        {{25, 12, 2026}, "17.03.2024", "17.03.2024"},
        {{25, 12, 2026}, "31.02.2024", kNoSuchDay},
        {{25, 12, 2026}, "01.07.1992", "01.07.1992"},
        {{25, 12, 2026}, "30.06.1992", kBeforeFirst},
        {{25, 12, 2026}, "26.12.2026", "26.12.2026"},
        {{25, 12, 2026}, "27.12.2026", kAfterTomorrow},
        {{25, 12, 2026}, "01.01.3000", kAfterTomorrow},
        {{25, 12, 2026}, "1.3.2024", "01.03.2024"},
        {{25, 12, 2026}, "05.1.2000", "05.01.2000"},
        {{25, 12, 2026}, "17032024", "17.03.2024"},
        {{25, 12, 2026}, "17.03.24", kNoSuchDay},
        {{25, 12, 2026}, "завтра", kNoSuchDay},
        // The machine's clock before the bank's first day.
        {{1, 1, 1980}, "17.03.2024", kAfterTomorrow},
        {{1, 1, 1980}, "01.01.1980", kBeforeFirst},
        {{30, 6, 1992}, "01.07.1992", "01.07.1992"},
    };
    return cases;
}

enum class StepKey { kUp, kDown, kPageDown };

struct StepCase {
    CalendarDate today;
    const char* typed;  // "" for the text the field opens with
    int caret;          // where the caret goes first, or -1 for the whole text selected
    StepKey key;
    int presses;
    const char* shown;
    const char* selected;
};

inline const std::vector<StepCase>& StepCases() {
    static const std::vector<StepCase> cases = {
        {{25, 12, 2026}, "", -1, StepKey::kUp, 3, "26.12.2026", "26.12.2026"},
        {{25, 12, 2026}, "", -1, StepKey::kDown, 1, "24.12.2026", "24.12.2026"},
        {{31, 12, 2026}, "", -1, StepKey::kUp, 1, "01.01.2027", "01.01.2027"},
        {{25, 12, 2026}, "03.07.1992", -1, StepKey::kDown, 5, "01.07.1992", "01.07.1992"},
        {{25, 12, 2026}, "31.03.2024", 4, StepKey::kUp, 1, "30.04.2024", "04"},
        {{25, 12, 2026}, "29.02.2024", 8, StepKey::kUp, 1, "28.02.2025", "2025"},
        {{25, 12, 2026}, "15.06.2026", 8, StepKey::kUp, 1, "26.12.2026", "2026"},
        {{25, 12, 2026}, "17.3.2024", 1, StepKey::kDown, 1, "16.03.2024", "16"},
        {{25, 12, 2026}, "17032024", 3, StepKey::kDown, 1, "17.02.2024", "02"},
        {{25, 12, 2026}, "17.03.2031", -1, StepKey::kDown, 1, "26.12.2026", "26.12.2026"},
        {{25, 12, 2026}, "31.02.2024", -1, StepKey::kUp, 1, "31.02.2024", "31.02.2024"},
        {{25, 12, 2026}, "", -1, StepKey::kPageDown, 1, "15.12.2026", "15.12.2026"},
        // Before the first day the clock leaves today alone to step to.
        {{1, 1, 1980}, "", -1, StepKey::kUp, 1, "01.01.1980", "01.01.1980"},
    };
    return cases;
}

}  // namespace official_rate::dialog_cases
