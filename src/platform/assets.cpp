#include "platform/assets.h"

#include <algorithm>
#include <atomic>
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

std::atomic<std::uint64_t> filesGiven{0}, filesRefused{0};

AssetFile refuse(const std::string& why) {
    ++filesRefused;
    return {{}, why};
}

/// True when `file`, with every link followed, lies inside `root`.
bool inside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path realFile = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path rel = realFile.lexically_relative(realRoot);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

AssetFile resolveAsset(const fs::path& root, const std::string& relative) {
    if (!Assets::safeRelative(relative)) return refuse("is outside the assets folder");
    const fs::path file = root / relative;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return refuse("no such file");
    if (!inside(root, file)) return refuse("is outside the assets folder");
    ++filesGiven;
    return {file, {}};
}

AssetResolverCounts assetResolverCounts() { return {filesGiven.load(), filesRefused.load()}; }

namespace {
template <class Info>
const Info* lookup(std::map<std::string, std::unique_ptr<Info>>& table, const fs::path& root,
                   const std::string& relative) {
    auto& slot = table[relative];
    if (!slot) {
        slot = std::make_unique<Info>();
        slot->name = fs::path(relative).stem().string();
        slot->path = relative;
        const AssetFile file = resolveAsset(root, relative);
        slot->exists = static_cast<bool>(file);
        slot->refusal = file.refusal;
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
