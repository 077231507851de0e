#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/assets.h"
#include "platform/log.h"

namespace pelita {

/// The fonts text is drawn with, each opened once per pixel size and kept open. A font is not
/// held in memory: FreeType reads from its file the parts it needs, as a plain program's does;
/// only a font whose file no opener can reach is read whole, once, for every size. A font that
/// cannot be opened gives one log line and is not tried again.
class FontShelf {
public:
    FontShelf(GameFiles files, Log& log) : gameFiles_(std::move(files)), log_(log) {}
    ~FontShelf();
    FontShelf(const FontShelf&) = delete;
    FontShelf& operator=(const FontShelf&) = delete;

    /// The font at `path` at `pixels` pixels, lines centred when wrapped; null when it cannot be
    /// opened.
    TTF_Font* font(const std::string& path, int pixels);

private:
    SDL_RWops* open(const std::string& path);

    GameFiles gameFiles_;
    Log& log_;
    std::map<std::string, std::string> fontBytes_;  // only where a font file cannot be opened as a stream
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> badFonts_;
    bool ttfStarted_ = false;
};

}  // namespace pelita
