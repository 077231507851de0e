#include "platform/files/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <process.h>
#endif

namespace pelita {

namespace fs = std::filesystem;

namespace {

// Counts this process's temp files; with the process id it makes a name no other writer uses.
// A forked child starts from its parent's count, but under its own id.
std::atomic<std::uint64_t> tempSerial{0};

long processId() {
#ifndef _WIN32
    return static_cast<long>(::getpid());
#else
    return static_cast<long>(::_getpid());
#endif
}

fs::path tempName(const fs::path& file, std::uint64_t serial) {
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(processId()) + "-" + std::to_string(serial);
    return temp;
}

// A name that is taken (left by a process that died, or planted) is not ours to remove: the
// next number is tried instead, a few times.
constexpr int kNameTries = 16;

}  // namespace

fs::path nextTempName(const fs::path& file) { return tempName(file, tempSerial.load()); }

bool isTempNameOf(const std::string& name, const std::string& file) {
    const std::string stem = file + ".tmp";
    if (name == stem) return true;
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '-')
        return false;
    // "-PID-N": digits, one dash between them.
    int dashes = 0;
    for (std::size_t i = stem.size() + 1; i < name.size(); ++i) {
        if (name[i] == '-') {
            if (++dashes > 1 || name[i - 1] == '-') return false;
        } else if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return dashes == 1 && name.back() != '-';
}

std::string replaceFile(const fs::path& file, std::string_view bytes, Durability durability) {
    fs::path temp;
    std::string why;
#ifndef _WIN32
    // O_EXCL with O_NOFOLLOW: the temp file is always a new file of ours.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    for (int attempt = 0; attempt < kNameTries && fd < 0; ++attempt) {
        temp = tempName(file, tempSerial.fetch_add(1));
        fd = ::open(temp.c_str(), kFlags, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return std::string("cannot create ") + temp.filename().string() + ": " + std::strerror(errno);
    // From here on the temp file is ours: a failure removes it.
    for (std::size_t done = 0; done < bytes.size() && why.empty();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = std::string("cannot write: ") + (n < 0 ? std::strerror(errno) : "nothing written");
        else
            done += static_cast<std::size_t>(n);
    }
    // The bytes are on disk before the name points at them: a crash after the rename never
    // finds the new name on an empty file.
    if (why.empty() && durability == Durability::Lasting && ::fsync(fd) != 0)
        why = std::string("cannot flush: ") + std::strerror(errno);
    if (::close(fd) != 0 && why.empty()) why = std::string("cannot close: ") + std::strerror(errno);
#else
    std::error_code taken;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        temp = tempName(file, tempSerial.fetch_add(1));
        if (!fs::exists(fs::symlink_status(temp, taken))) break;
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) why = "cannot write " + temp.filename().string();
    }
#endif
    std::error_code ec;
    if (why.empty()) {
        fs::rename(temp, file, ec);
        if (ec) why = "cannot rename " + temp.filename().string() + ": " + ec.message();
    }
    if (!why.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return why;
    }
#ifndef _WIN32
    // The rename itself lasts once the folder is on disk.
    if (durability == Durability::Lasting)
        if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
#endif
    return {};
}

#ifndef _WIN32

OwnFile readOwnFile(const fs::path& file, std::uintmax_t maxBytes, std::string& bytes, std::string& why) {
    bytes.clear();
    // O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a pipe there from holding the
    // open until someone writes to it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return OwnFile::Missing;
        if (errno == ELOOP) return OwnFile::Link;
        why = std::strerror(errno);
        return OwnFile::Failed;
    }
    struct stat st {};
    OwnFile found = OwnFile::Read;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        found = OwnFile::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        found = OwnFile::NotAFile;
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        found = OwnFile::TooLarge;
    }
    // Read to one byte past the limit: a file that grows while it is read is refused too.
    char chunk[16384];
    while (found == OwnFile::Read) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            found = OwnFile::Failed;
        } else if (n == 0) {
            break;
        } else if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            found = OwnFile::TooLarge;
        } else {
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (found != OwnFile::Read) bytes.clear();
    return found;
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds patience) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(lockFile.c_str(), kFlags, 0644);
    if (fd_ < 0 && errno == ELOOP) {
        // A link there is nobody's lock (the game makes a file): it goes, and what it points
        // to is left alone.
        struct stat st {};
        if (::lstat(lockFile.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(lockFile.c_str()) == 0)
            fd_ = ::open(lockFile.c_str(), kFlags, 0644);
    }
    // A lock file that is there but read-only to us locks all the same.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS))
        fd_ = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        why_ = "cannot open " + lockFile.filename().string() + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        why_ = lockFile.filename().string() + " is not a file of its own";
        return;
    }
    // Polled rather than waited on, so the wait has an end; often, since another program's
    // write lets go of the lock for moments only when it writes again at once.
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why_ = "cannot lock " + lockFile.filename().string() + ": " + std::strerror(errno);
            return;
        }
        if (std::chrono::steady_clock::now() >= until) {
            why_ = lockFile.filename().string() + " is held by another program";
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

FileLock::~FileLock() {
    // Closing the file lets go of the lock.
    if (fd_ >= 0) ::close(fd_);
}

#else

OwnFile readOwnFile(const fs::path& file, std::uintmax_t maxBytes, std::string& bytes, std::string& why) {
    bytes.clear();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::exists(status)) return OwnFile::Missing;
    if (fs::is_symlink(status)) return OwnFile::Link;
    if (!fs::is_regular_file(status)) return OwnFile::NotAFile;
    if (fs::file_size(file, ec) > maxBytes || ec) return OwnFile::TooLarge;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return OwnFile::Failed;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return OwnFile::Read;
}

FileLock::FileLock(const fs::path&, std::chrono::milliseconds) : held_(true) {}
FileLock::~FileLock() = default;

#endif

}  // namespace pelita
