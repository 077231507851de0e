#include "platform/video/codec_loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace pelita::video {

namespace {

struct Loaded {
    const Codecs* codecs = nullptr;
    std::string why;
};

std::atomic<bool> loadFailed{false};

constexpr const char* kModule = PELITA_VIDEO_MODULE;

std::filesystem::path besideTheProgram() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path() / kModule;
}

std::string lastLoadError() {
    const char* text = dlerror();
    return text ? text : "the system gave no reason";
}

Loaded load() {
    // Beside the program first, so a build folder or an installed game uses its own module
    // and never another build's found on the library path.
    const std::filesystem::path beside = besideTheProgram();
    std::error_code ec;
    const bool there = !beside.empty() && std::filesystem::exists(beside, ec);
    void* handle = dlopen(there ? beside.c_str() : kModule, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, there ? lastLoadError()
                               : std::string(kModule) + " is neither beside the program nor on the library path"};
    void* symbol = dlsym(handle, kCodecsEntry);
    if (!symbol) {
        Loaded failed{nullptr, std::string(kModule) + " has no " + kCodecsEntry + ": " + lastLoadError()};
        dlclose(handle);
        return failed;
    }
    CodecsEntry entry = nullptr;
    std::memcpy(&entry, &symbol, sizeof entry);  // POSIX guarantees the two are the same size
    const Codecs* codecs = entry();
    if (!codecs || codecs->version != Codecs::kVersion) {
        dlclose(handle);
        return {nullptr, std::string(kModule) + " is from another build of the game"};
    }
    // Never closed: FFmpeg keeps state of its own for the life of the process.
    return {codecs, ""};
}

}  // namespace

const Codecs* loadCodecs(std::string& why) {
    static const Loaded loaded = [] {
        Loaded l = load();
        if (!l.codecs) loadFailed.store(true, std::memory_order_release);
        return l;
    }();
    why = loaded.why;
    return loaded.codecs;
}

bool codecsMayLoad() { return !loadFailed.load(std::memory_order_acquire); }

}  // namespace pelita::video
