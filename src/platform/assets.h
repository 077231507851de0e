#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_source.h"

namespace pelita {

/// What the resolver says of an asset's name: the name to open, or why there is none.
struct AssetFile {
    std::string open;     // FileSource::openName; empty when refused
    std::string refusal;  // "is outside the assets folder", "no such file"
    explicit operator bool() const { return !open.empty(); }
};

/// The one way from an asset's name to a file, for every kind of asset: pictures, sound clips,
/// fonts, videos. A name that leaves the files (absolute, with "..", or through a link that
/// points out of the folder) gives no file, nor does a name with no file behind it. Whatever
/// opens an asset, in `pelita check` or in the player, asks here first, so both agree on what
/// exists and nothing outside the files is ever opened.
AssetFile resolveAsset(const FileSource& files, const std::string& relative);

/// An asset's bytes, asked of the resolver first; false with the reason in `why`.
bool readAsset(const FileSource& files, const std::string& relative, std::size_t limit, std::string& bytes,
               std::string& why);

/// How often the resolver gave a file and refused one, since the program started (tests count
/// them to see that every open went through it).
struct AssetResolverCounts {
    std::uint64_t given = 0;
    std::uint64_t refused = 0;
};
AssetResolverCounts assetResolverCounts();

/// A picture file known to the game. Stable for the life of the Assets that made it.
struct PictureInfo {
    std::string name;  // file name without extension: what the memory game compares
    std::string path;  // the name in the game's files, e.g. "pictures/bear.svg"
    bool exists = false;
    std::string refusal;  // why the resolver gave no file, when it does not exist
};

/// A sound file known to the game, or a set of takes of one line.
///
/// A set has no file of its own: each play sounds the next of its takes in turn, from the first
/// and round again, so a line said twice in a row is never the same recording twice (with two
/// takes or more). The turn is the set's, not a player's, so every player and every scene that
/// gives the same takes shares it. A set is named "takes:" and its takes' names joined by commas.
struct ClipInfo {
    std::string name;
    std::string path;     // empty for a set
    bool exists = false;  // a set: every take exists
    std::string refusal;
    std::vector<const ClipInfo*> takes;
    /// The take the next play sounds. Playing moves it on, though the infos are shared as const.
    mutable std::size_t turn = 0;

    /// What a play sounds now: the clip itself, or its next take (moving the turn on).
    const ClipInfo& nextTake() const;
};

/// A loaded 2D picture with a name; empty when not wired.
class ImageAsset {
public:
    ImageAsset() = default;
    explicit ImageAsset(const PictureInfo* info) : info_(info) {}
    const std::string& name() const { return get().name; }
    const std::string& path() const { return get().path; }
    const PictureInfo* info() const { return info_; }
    explicit operator bool() const { return info_ != nullptr; }
    friend bool operator==(const ImageAsset& a, const ImageAsset& b) { return a.info_ == b.info_; }
    void setLabel(const char* label) { label_ = label; }

private:
    const PictureInfo& get() const {
        if (!info_) throw ScriptError(std::string("field '") + (label_ ? label_ : "picture") + "' is not wired");
        return *info_;
    }
    const PictureInfo* info_ = nullptr;
    const char* label_ = nullptr;
};

/// A loaded sound; empty when not wired.
class SoundClip {
public:
    SoundClip() = default;
    explicit SoundClip(const ClipInfo* info) : info_(info) {}
    const std::string& name() const { return get().name; }
    const ClipInfo* info() const { return info_; }
    explicit operator bool() const { return info_ != nullptr; }
    friend bool operator==(const SoundClip& a, const SoundClip& b) { return a.info_ == b.info_; }
    void setLabel(const char* label) { label_ = label; }
    /// The clip's info, throwing when the field was left unwired.
    const ClipInfo& get() const {
        if (!info_) throw ScriptError(std::string("field '") + (label_ ? label_ : "clip") + "' is not wired");
        return *info_;
    }

private:
    const ClipInfo* info_ = nullptr;
    const char* label_ = nullptr;
};

/// The game's pictures and sounds as scenes name them, and the way to every other file of the
/// game. Infos are made once per path and shared by every scene, so a picture used by two boards
/// is one entry (and one texture in the player).
class Assets {
public:
    explicit Assets(GameFiles files = {});

    const FileSource& files() const { return *files_; }
    const GameFiles& gameFiles() const { return files_; }
    /// A file's bytes, through the resolver (e.g. a settings file of config/).
    bool read(const std::string& relative, std::size_t limit, std::string& bytes, std::string& why) const {
        return readAsset(*files_, relative, limit, bytes, why);
    }

    const PictureInfo* picture(const std::string& relative);
    const ClipInfo* clip(const std::string& relative);
    /// The set of these takes, one for each list of paths; null for an empty list.
    const ClipInfo* takes(const std::vector<std::string>& relatives);

    /// Every picture in pictures/<folder>, ordered by file name so the deal is the same on
    /// every machine.
    std::vector<ImageAsset> pictureFolder(const std::string& folder);

private:
    GameFiles files_;
    std::map<std::string, std::unique_ptr<PictureInfo>> pictures_;
    std::map<std::string, std::unique_ptr<ClipInfo>> clips_;
    std::map<std::vector<std::string>, std::unique_ptr<ClipInfo>> takeSets_;
};

}  // namespace pelita
