/*
 * Writes the bytes to a temp file in the same folder, closes it and renames it over the target.
 * The first problem is kept in `why`, which skips the later steps and leads to the temp file's
 * removal.
 */
#include "platform/engine/replace_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pelita {

namespace fs = std::filesystem;

std::string replaceFile(const fs::path& file, std::string_view bytes, Durability durability) {
    fs::path temp = file;
    temp += ".tmp";
#ifndef _WIN32
    // O_EXCL with O_NOFOLLOW: the temp file is always a new file of ours.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0644);
    // A leftover temp file makes the first open fail with EEXIST; its name is removed and the open
    // tried once more.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), kFlags, 0644);
    if (fd < 0) return std::string("cannot create ") + temp.filename().string() + ": " + std::strerror(errno);
    // From here on the temp file is ours: a failure removes it.
    std::string why;
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next call sends the other 6.
    // Empty `bytes` skip the loop and give an empty file.
    for (std::size_t done = 0; done < bytes.size() && why.empty();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = std::string("cannot write: ") + (n < 0 ? std::strerror(errno) : "nothing written");
        else
            done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the new name on disk without its contents.
    if (why.empty() && durability == Durability::Lasting && ::fsync(fd) != 0)
        why = std::string("cannot flush: ") + std::strerror(errno);
    // Closed even after a failure, so the descriptor is not leaked; the earlier reason is kept.
    if (::close(fd) != 0 && why.empty()) why = std::string("cannot close: ") + std::strerror(errno);
#else
    std::string why;
    {
        // The inner scope closes the stream before the rename, which Windows can refuse for an
        // open file.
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

}  // namespace pelita
