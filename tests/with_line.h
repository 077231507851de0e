#pragma once

// The shipped game's files with a line added to one scene file: a line that belongs to a file
// someone else keeps (the quiz's scene, the animal boards' template), played here as it will
// ship. A file that already holds the line is read as it is, so the tests stay right once the
// line has been added.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/file_source.h"
#include "support.h"

namespace pelita::test {

/// Every file as the assets folder has it but `name`, which reads as `text`.
class OneFileChanged final : public FileSource {
public:
    OneFileChanged(std::string name, std::string text)
        : folder_(folderSource(assetsDir())), name_(std::move(name)), text_(std::move(text)) {}

    FileKind kind(const std::string& name) const override { return folder_->kind(name); }
    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override {
        if (name != name_) return folder_->read(name, limit, bytes, why);
        bytes = text_;
        return true;
    }
    std::vector<std::string> list(const std::string& folder) const override { return folder_->list(folder); }
    std::string openName(const std::string& name) const override { return folder_->openName(name); }
    std::string shown(const std::string& name) const override { return folder_->shown(name); }

private:
    std::shared_ptr<const FileSource> folder_;
    std::string name_, text_;
};

/// The game's files with `name` (e.g. "scenes/kuis.json") changed by `add` unless the file
/// already names `template_`, the template the line brings in.
inline GameFiles withLine(const std::string& name, const std::string& template_,
                          const std::function<void(nlohmann::json&)>& add) {
    std::string text, why;
    EXPECT_TRUE(folderSource(assetsDir())->read(name, 1 << 24, text, why)) << why;
    if (text.find("\"" + template_ + "\"") == std::string::npos) {
        nlohmann::json doc = nlohmann::json::parse(text);
        add(doc);
        text = doc.dump(2);
    }
    return GameFiles(std::make_shared<OneFileChanged>(name, std::move(text)));
}

/// The quiz with its best result kept: {"template": "best-score"} among its scene's objects.
inline GameFiles quizKeepingItsBest() {
    return withLine("scenes/kuis.json", "best-score", [](nlohmann::json& doc) {
        doc["objects"].push_back({{"template", "best-score"}});
    });
}

/// The animal boards keeping their stickers: {"template": "sticker-keeper", "params": {"board":
/// "hewan${page}"}} among the children of the template's success feedback.
inline GameFiles animalBoardsKeepingStickers() {
    return withLine("scenes/templates/animal-board.json", "sticker-keeper", [](nlohmann::json& doc) {
        for (nlohmann::json& o : doc["objects"][0]["children"])
            if (o.value("name", "") == "feed_benar")
                o["children"].push_back({{"template", "sticker-keeper"}, {"params", {{"board", "hewan${page}"}}}});
    });
}

}  // namespace pelita::test
