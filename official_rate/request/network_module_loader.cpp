/*
 * Opens the module when a fetcher is first requested and makes fetchers through the function
 * looked up in it. A path set by SetNetworkModuleFile wins over the one worked out from the
 * running program's folder. Once found, the function is reused, so a path set after that changes
 * nothing.
 */
#include "official_rate/request/network_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace official_rate {
namespace {

std::string& ModuleFile() {
    static std::string file;
    return file;
}

// Stays null after a failed load, so the next request tries again.
OfficialRateMakeFetcher maker = nullptr;

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    // Keeps the final slash, as names are appended directly: "/opt/a/prog" gives "/opt/a/".
    return program.substr(0, program.rfind('/') + 1);
}

OfficialRateMakeFetcher LoadModule() {
    if (maker) return maker;
    const std::string file = NetworkModuleFile();
    // Kept loaded: Qt Network's threads and types outlive any fetcher.
    void* module = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) maker = reinterpret_cast<OfficialRateMakeFetcher>(dlsym(module, OFFICIAL_RATE_MAKE_FETCHER));
    return maker;
}

}  // namespace

std::string NetworkModuleFileBeside(const std::string& programFolder) {
    std::error_code error;
    // With the error code, a failed check counts as no build folder instead of throwing.
    if (std::filesystem::is_regular_file(programFolder + "CMakeCache.txt", error))
        return programFolder + OFFICIAL_RATE_MODULE_FILE;
    return std::filesystem::path(programFolder + OFFICIAL_RATE_MODULE_RELATIVE_DIR "/" OFFICIAL_RATE_MODULE_FILE)
        .lexically_normal()
        .string();
}

std::string NetworkModuleFile() {
    if (!ModuleFile().empty()) return ModuleFile();
    const std::string folder = ProgramFolder();
    return folder.empty() ? std::string(OFFICIAL_RATE_MODULE_FILE) : NetworkModuleFileBeside(folder);
}

std::unique_ptr<RateFetcher> MakeRateFetcher() {
    const OfficialRateMakeFetcher make = LoadModule();
    if (!make) return nullptr;
    return std::unique_ptr<RateFetcher>(make());
}

void SetNetworkModuleFile(std::string path) { ModuleFile() = std::move(path); }

}  // namespace official_rate
