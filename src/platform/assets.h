#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace pelita {

/// What the resolver says of an asset's name: the file to open, or why there is none.
struct AssetFile {
    std::filesystem::path path;  // empty when refused
    std::string refusal;         // "is outside the assets folder", "no such file"
    explicit operator bool() const { return !path.empty(); }
};

/// The one way from an asset's name (relative to the assets folder `root`) to a file to open,
/// for every kind of asset: pictures, sound clips, fonts, videos. A name that leaves the folder
/// (absolute, with "..", or through a link that points out of it) gives no file, nor does a name
/// with no regular file behind it. Whatever opens an asset, in `pelita check` or in the player,
/// asks here first, so both agree on what exists and nothing outside the folder is ever opened.
AssetFile resolveAsset(const std::filesystem::path& root, const std::string& relative);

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
    std::string path;  // relative to the assets folder, e.g. "pictures/bear.svg"
    bool exists = false;
    std::string refusal;  // why the resolver gave no file, when it does not exist
};

/// A sound file known to the game.
struct ClipInfo {
    std::string name;
    std::string path;
    bool exists = false;
    std::string refusal;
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

/// The game's files under one assets folder. Infos are made once per path and shared by every
/// scene, so a picture used by two boards is one entry (and one texture in the player).
class Assets {
public:
    explicit Assets(std::filesystem::path root = {});

    const std::filesystem::path& root() const { return root_; }
    /// The file of an asset, through resolveAsset: empty when the name is refused.
    std::filesystem::path resolve(const std::string& relative) const { return resolveAsset(root_, relative).path; }

    const PictureInfo* picture(const std::string& relative);
    const ClipInfo* clip(const std::string& relative);

    /// Every picture in pictures/<folder>, ordered by file name so the deal is the same on
    /// every machine.
    std::vector<ImageAsset> pictureFolder(const std::string& folder);

    /// True when the relative path stays inside the assets folder (no "..", not absolute).
    static bool safeRelative(const std::string& relative);

private:
    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<PictureInfo>> pictures_;
    std::map<std::string, std::unique_ptr<ClipInfo>> clips_;
};

}  // namespace pelita
