#include "platform/assets.h"

#include <algorithm>
#include <atomic>

namespace pelita {

Assets::Assets(GameFiles files) : files_(std::move(files)) {}

namespace {

std::atomic<std::uint64_t> filesGiven{0}, filesRefused{0};

AssetFile refuse(const std::string& why) {
    ++filesRefused;
    return {{}, why};
}

/// "pictures/bear.svg" -> "bear".
std::string stem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return file;
}

bool isPicture(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = file.substr(dot);
    return ext == ".svg" || ext == ".png";
}

/// The resolver's word for a name with no file to open. A folder where a file should be reads,
/// to a developer, as a file that is not there.
std::string assetRefusal(const std::string& refusal) {
    return refusal == kOutside ? refusal : std::string(kNoSuchFile);
}

}  // namespace

AssetFile resolveAsset(const FileSource& files, const std::string& relative) {
    const FileKind kind = files.kind(relative);
    if (kind != FileKind::File) return refuse(assetRefusal(refusalFor(kind)));
    ++filesGiven;
    return {files.openName(relative), {}};
}

bool readAsset(const FileSource& files, const std::string& relative, std::size_t limit, std::string& bytes,
               std::string& why) {
    // The source's read refuses what the resolver would, so the file is looked up once, not
    // once to resolve and again to read.
    if (files.read(relative, limit, bytes, why)) {
        ++filesGiven;
        return true;
    }
    if (why == kNoSuchFile || why == kNotAFile || why == kOutside) {
        why = refuse(assetRefusal(why)).refusal;
    } else {
        ++filesGiven;  // there, but it could not be read (too large, a read error)
    }
    return false;
}

AssetResolverCounts assetResolverCounts() { return {filesGiven.load(), filesRefused.load()}; }

namespace {
template <class Info>
const Info* lookup(std::map<std::string, std::unique_ptr<Info>>& table, const FileSource& files,
                   const std::string& relative) {
    auto& slot = table[relative];
    if (!slot) {
        slot = std::make_unique<Info>();
        slot->name = stem(relative);
        slot->path = relative;
        const AssetFile file = resolveAsset(files, relative);
        slot->exists = static_cast<bool>(file);
        slot->refusal = file.refusal;
    }
    return slot.get();
}
}  // namespace

const PictureInfo* Assets::picture(const std::string& relative) { return lookup(pictures_, *files_, relative); }

const ClipInfo* Assets::clip(const std::string& relative) { return lookup(clips_, *files_, relative); }

const ClipInfo* Assets::takes(const std::vector<std::string>& relatives) {
    if (relatives.empty()) return nullptr;
    auto& slot = takeSets_[relatives];
    if (!slot) {
        slot = std::make_unique<ClipInfo>();
        slot->name = "takes:";
        slot->exists = true;
        for (const std::string& relative : relatives) {
            const ClipInfo* take = clip(relative);
            slot->name += (slot->takes.empty() ? "" : ",") + take->name;
            slot->exists = slot->exists && take->exists;
            slot->takes.push_back(take);
        }
    }
    return slot.get();
}

const ClipInfo& ClipInfo::nextTake() const {
    if (takes.empty()) return *this;
    const ClipInfo& take = *takes[turn % takes.size()];
    turn = (turn + 1) % takes.size();
    return take;
}

std::vector<ImageAsset> Assets::pictureFolder(const std::string& folder) {
    std::vector<ImageAsset> result;
    if (!safeRelative(folder)) return result;
    const std::string dir = "pictures/" + folder;
    // The source lists its names sorted, so the deal is the same on every machine.
    for (const std::string& n : files_->list(dir))
        if (isPicture(n)) result.emplace_back(picture(dir + "/" + n));
    return result;
}

}  // namespace pelita
