#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/file_source.h"

namespace pelita {

/// The game's files read the way an app package must read them: each file opened by its name
/// through SDL's file calls (which read an Android app's assets through the asset manager, and
/// the browser page's data through its file system), and what a folder holds taken from the
/// index (assets/index.txt), since a package cannot be looked into.
///
/// A file that opens is there, even when the index is older than the package; a listed file
/// that does not open is not (the browser's page leaves the intro's film out, for one).
///
/// Where the package is a folder of a real file system (the desktop's `--packed`, the browser's
/// file system), it answers as that folder does: a link counts only while it stays inside, a
/// pipe or a device is no file, and a folder is told as a folder, listed or not. No name is
/// opened before its kind is known, and none is opened in a way that could wait.
class PackedFiles final : public FileSource {
public:
    /// The package whose files SDL opens as `prefix` + name: "" on Android (the top of the
    /// app's assets), "/assets/" in the browser, a folder and '/' on the desktop. None, and
    /// why in `why`, when its index cannot be read.
    static std::shared_ptr<const PackedFiles> open(const std::string& prefix, std::string& why);

    FileKind kind(const std::string& name) const override;
    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override;
    std::vector<std::string> list(const std::string& folder) const override;
    std::string openName(const std::string& name) const override { return prefix_ + name; }
    std::string shown(const std::string& name) const override { return "assets/" + name; }

    PackedFiles(std::string prefix, std::set<std::string> listed);

private:
    /// True when `name` is a file to read: by its kind on a file system, else by opening it.
    bool isFile(const std::string& name) const;
    void take(std::set<std::string> listed);

    std::string prefix_;
    std::set<std::string> listed_;
    std::set<std::string> folders_;  // every folder a listed file lies in
    /// The package's folder where there is one to look at (none in an Android package, whose
    /// assets only the asset manager reads): it tells what a name is before it is opened.
    std::shared_ptr<const FileSource> disk_;
};

/// The files a run reads: the assets folder itself, or, with --packed, the folder read as a
/// package is (an Android app reads its package always). None, and why, when the package's
/// index cannot be read.
std::optional<GameFiles> gameFilesFor(const Options& options, const std::string& assets, std::string& why);

}  // namespace pelita
