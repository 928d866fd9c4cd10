/*
 * Finds the network module's file, loads it with dlopen and keeps the address of its exported
 * function, from which fetchers are made. Once that address is found, later calls skip the search;
 * after a failed search the next call tries again.
 */
#include "official_rate/network_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace official_rate {
namespace {

std::string& ModuleFile() {
    static std::string file;
    return file;
}

OfficialRateMakeFetcher maker = nullptr;

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    if (length <= 0) return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    // Keeps the last slash: /opt/app/bin/prog gives /opt/app/bin/, so file names can be appended
    // directly.
    return executable.substr(0, executable.rfind('/') + 1);
}

std::vector<std::string> Candidates() {
    if (!ModuleFile().empty()) return {ModuleFile()};
    const std::string folder = ExecutableFolder();
    if (folder.empty()) return {};
    return {folder + OFFICIAL_RATE_MODULE_RELATIVE_DIR "/" OFFICIAL_RATE_MODULE_FILE,
            folder + OFFICIAL_RATE_MODULE_FILE};
}

OfficialRateMakeFetcher LoadModule() {
    if (maker) return maker;
    for (const std::string& file : Candidates()) {
        // Kept loaded: Qt Network's threads and types outlive any fetcher.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        maker = reinterpret_cast<OfficialRateMakeFetcher>(dlsym(module, OFFICIAL_RATE_MAKE_FETCHER));
        if (maker) break;
    }
    return maker;
}

}  // namespace

std::unique_ptr<RateFetcher> MakeRateFetcher() {
    const OfficialRateMakeFetcher make = LoadModule();
    if (!make) return nullptr;
    return std::unique_ptr<RateFetcher>(make());
}

// Has no effect once a module is loaded, as LoadModule returns the kept maker before it asks for
// candidates.
void SetNetworkModuleFile(std::string path) { ModuleFile() = std::move(path); }

bool NetworkModuleLoaded() { return maker != nullptr; }

}  // namespace official_rate
