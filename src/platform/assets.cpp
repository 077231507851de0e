#include "platform/assets.h"

#include <algorithm>
#include <system_error>

namespace pelita {

namespace fs = std::filesystem;

Assets::Assets(fs::path root) : root_(std::move(root)) {}

bool Assets::safeRelative(const std::string& relative) {
    if (relative.empty()) return false;
    const fs::path p(relative);
    if (p.is_absolute() || p.has_root_name()) return false;
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

namespace {
template <class Info>
const Info* lookup(std::map<std::string, std::unique_ptr<Info>>& table, const fs::path& root,
                   const std::string& relative) {
    auto& slot = table[relative];
    if (!slot) {
        slot = std::make_unique<Info>();
        slot->name = fs::path(relative).stem().string();
        slot->path = relative;
        std::error_code ec;
        slot->exists = Assets::safeRelative(relative) && fs::is_regular_file(root / relative, ec);
    }
    return slot.get();
}
}  // namespace

const PictureInfo* Assets::picture(const std::string& relative) { return lookup(pictures_, root_, relative); }

const ClipInfo* Assets::clip(const std::string& relative) { return lookup(clips_, root_, relative); }

std::vector<ImageAsset> Assets::pictureFolder(const std::string& folder) {
    std::vector<ImageAsset> result;
    if (!safeRelative(folder)) return result;
    const fs::path dir = root_ / "pictures" / folder;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".svg" || ext == ".png")) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) result.emplace_back(picture("pictures/" + folder + "/" + n));
    return result;
}

}  // namespace pelita
