#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelita {

/// What stands behind a name in the game's files.
enum class FileKind {
    Missing,
    File,
    Folder,
    Special,  // a device, a pipe, a socket: nothing a game file can be
    Outside,  // the name leaves the files ("..", absolute, a link that points out)
};

// Why a file could not be had, in the words every reader shows.
inline constexpr std::string_view kNoSuchFile = "no such file";
inline constexpr std::string_view kNotAFile = "is a folder or a special file";
inline constexpr std::string_view kOutside = "is outside the assets folder";
/// "is larger than 16 MB", "is larger than 64 KB".
std::string tooLargeRefusal(std::size_t limit);
/// The refusal for a name that is not a file to read (none for a file).
std::string refusalFor(FileKind kind);

/// True when `name` stays inside the files: not empty, not absolute, no "..".
bool safeRelative(const std::string& name);

/// Where the game's files are kept: a folder on disk, or a package that opens a file by its
/// name but cannot look into a folder (an Android app's assets, the browser page's data). Every
/// reader of the engine and the scripts goes through one, so the game reads the same files in
/// the same way wherever it runs. Names are relative, with '/' between folders
/// ("scenes/main.json"); a name that leaves the files is refused by every call.
class FileSource {
public:
    virtual ~FileSource() = default;

    virtual FileKind kind(const std::string& name) const = 0;
    /// The whole file into `bytes`; false with the reason in `why` when it is not a file, cannot
    /// be read or holds more than `limit` bytes (each reader sets what its files may weigh).
    virtual bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const = 0;
    /// The names of the files directly in `folder` (no folders), sorted.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
    /// The name a library that opens files itself is given (the video decoder): a path on disk,
    /// or the name inside the package.
    virtual std::string openName(const std::string& name) const = 0;
    /// The file as messages name it: "assets/scenes/main.json".
    virtual std::string shown(const std::string& name) const = 0;
};

/// A shared handle to the game's files, passed by value to whatever reads them. A folder on
/// disk converts to one, since that is what the desktop, the tests and the tools read.
class GameFiles {
public:
    /// No files at all: every name is missing.
    GameFiles();
    GameFiles(const std::filesystem::path& folder);
    explicit GameFiles(std::shared_ptr<const FileSource> source);

    const FileSource& operator*() const { return *source_; }
    const FileSource* operator->() const { return source_.get(); }

private:
    std::shared_ptr<const FileSource> source_;
};

/// The files of a folder on disk. A link is followed only while it stays inside the folder.
std::shared_ptr<const FileSource> folderSource(std::filesystem::path folder);

/// Reads a file on disk named outside the game's files (a file given on the command line),
/// following links; false with the reason in `why`, in the words above.
bool readDiskFile(const std::filesystem::path& file, std::size_t limit, std::string& bytes, std::string& why);

}  // namespace pelita
