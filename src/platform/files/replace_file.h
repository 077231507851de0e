#pragma once

#include "platform/engine/internal.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelita {

/// How much a written file must survive.
enum class Durability {
    Cache,    // a file that can be made again: a crash may lose it, never leave half of it
    Lasting,  // the child's score: on disk, rename and all, before the call returns
};

/// Writes `bytes` to a fresh temp file beside `file` and renames it over `file`, so that `file`
/// is always either the old whole file or the new one, to any reader at any moment. The temp
/// file's name is this process's own ("NAME.tmp-PID-N", N counting this process's writes), so
/// two programs writing the same file never write into, rename or remove each other's temp
/// file. It is created new, never through a link someone put in its place: a name already
/// taken is left as it is and the next number is tried. Returns why it could not, or an empty
/// string; a failure leaves no temp file behind.
std::string replaceFile(const std::filesystem::path& file, std::string_view bytes, Durability durability);

/// The name the next replaceFile of this process tries first for `file` (tests plant things
/// there); every later try adds one to its number.
std::filesystem::path nextTempName(const std::filesystem::path& file);

/// Whether `name` is one of replaceFile's temp names for a file named `file` (a file name, no
/// folder), or the plain "NAME.tmp" that earlier versions of the game wrote.
bool isTempNameOf(const std::string& name, const std::string& file);

/// What readOwnFile found at a name.
enum class OwnFile {
    Read,      // a regular file, read whole
    Missing,   // nothing there
    Link,      // a link: not followed, nothing read
    NotAFile,  // a folder, a pipe, a device: not opened for reading (a pipe is never waited on)
    TooLarge,  // larger than asked: nothing read
    Failed,    // it could not be read (`why` says why)
};

/// Reads `file` whole into `bytes` when it is a regular file of its own no larger than
/// `maxBytes`. What it is is learnt from the opened file itself, so a link or a pipe put there
/// between a look and the read is refused all the same.
OwnFile readOwnFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& bytes, std::string& why);

/// An exclusive lock on `lockFile` between programs, held from construction to destruction.
/// The file is made when missing and kept (removing it could let two programs lock two
/// files); it is never opened through a link, and a link planted there is removed. Another
/// program's lock is waited for at most `patience`, so a stuck program never stops this one.
/// Where the system's locks do nothing (the browser's file system), it holds nothing and says
/// it holds.
class FileLock {
public:
    FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }
    /// Why it is not held.
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    bool held_ = false;
    std::string why_;
};

}  // namespace pelita
