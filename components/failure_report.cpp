// Placeholder until the application's failure report lands.
#include <cstdio>
#include <exception>

#include "components/failure_boundary.h"

namespace components {

void ReportCurrentFailure() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
}

}  // namespace components
