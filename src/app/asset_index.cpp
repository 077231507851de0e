#include "app/asset_index.h"

#include "platform/file_source.h"

namespace pelita {

namespace fs = std::filesystem;

std::set<std::string> parseAssetIndex(const std::string& text, std::vector<std::string>& refused) {
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Written on another system, the index may end its lines with "\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A NUL ends a name where the system reads it, so a line holding one would list a file
        // under a name that opens another ("a.svg\0x" opens "a.svg"): no file has that name.
        if (safeRelative(line) && line.find('\0') == std::string::npos)
            names.insert(line);
        else
            refused.push_back(line);
    }
    return names;
}

namespace {

/// Every file under `folder` but the index, relative to it, with '/' between folders.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().lexically_relative(folder).generic_string();
        if (name != kAssetIndex) names.insert(name);
    }
    return names;
}

}  // namespace

std::vector<std::string> assetIndexProblems(const fs::path& folder) {
    std::vector<std::string> problems;
    const GameFiles files(folder);
    if (files->kind(kAssetIndex) == FileKind::Missing) return problems;
    const std::string shown = files->shown(kAssetIndex);
    const std::string mend = std::string("; run ") + kAssetIndexCommand;
    std::string text, why;
    if (!files->read(kAssetIndex, kMaxAssetIndexBytes, text, why)) {
        problems.push_back(shown + ": " + why);
        return problems;
    }
    std::vector<std::string> refused;
    const std::set<std::string> listed = parseAssetIndex(text, refused);
    for (const auto& r : refused)
        problems.push_back(shown + ": '" + r + "' " +
                           (r.find('\0') == std::string::npos ? "is outside the assets folder" : "holds a NUL") + mend);
    const std::set<std::string> present = filesIn(folder);
    for (const auto& name : listed)
        if (!present.count(name)) problems.push_back(shown + ": lists '" + name + "', which is not there" + mend);
    for (const auto& name : present)
        if (!listed.count(name)) problems.push_back(shown + ": does not list '" + name + "'" + mend);
    return problems;
}

}  // namespace pelita
