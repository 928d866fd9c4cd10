#pragma once
// Loading the network module (rate_fetcher.h) when the rate is first asked
// for. It is looked for beside the program's executable in the private
// library folder it is installed in (../lib/<triplet>/rublemer from the
// program's folder, as the build configures), then in the executable's own
// folder (the build tree), and kept loaded for the life of the process.

#include <memory>
#include <string>

#include "official_rate/rate_fetcher.h"

namespace official_rate {

// A new fetcher from the module, or nullptr when the module cannot be
// loaded.
std::unique_ptr<RateFetcher> MakeRateFetcher();

// The module's file, for tests that run from another folder than the
// program's; the first fetcher made afterwards loads it.
void SetNetworkModuleFile(std::string path);

// Whether the module is loaded in this process.
bool NetworkModuleLoaded();

}  // namespace official_rate
