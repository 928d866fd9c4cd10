#pragma once
// Loading the network module (rate_fetcher.h) when the rate is first asked
// for, from one place: beside the program when it runs from its build
// folder (the one holding CMakeCache.txt), else from the private library
// folder it is installed in, relative to the program's own folder as the
// build configures it (../lib/<triplet>/rublemer for the package). It is
// kept loaded for the life of the process.

#include <memory>
#include <string>

#include "official_rate/network/rate_fetcher.h"

namespace official_rate {

// A new fetcher from the module, or nullptr when the module cannot be
// loaded.
std::unique_ptr<RateFetcher> MakeRateFetcher();

// The module's file that MakeRateFetcher loads.
std::string NetworkModuleFile();

// The module's file for a program in `programFolder` (ending in "/").
std::string NetworkModuleFileBeside(const std::string& programFolder);

// The module's file, for tests that run from another folder than the
// program's; the first fetcher made afterwards loads it.
void SetNetworkModuleFile(std::string path);

}  // namespace official_rate
