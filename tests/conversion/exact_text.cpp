#include "exact_text.h"

#include <cstdio>

namespace conversion::testing {

std::string ExactText(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

std::string ExactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

}  // namespace conversion::testing
