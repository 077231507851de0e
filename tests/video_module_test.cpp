// The player reaches FFmpeg only through the video module, loaded for the first video once
// the first frame is on screen: the program itself does not link FFmpeg, and a copy of it
// without a working module beside it still starts, says once a video why it cannot play, and
// goes on to the menu.

#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;

std::string outputOf(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

TEST(VideoModule, ThePlayerDoesNotLinkFfmpeg) {
    const std::string libraries = outputOf(std::string("ldd '") + PELITA_BINARY + "' 2>&1");
    ASSERT_NE(libraries.find("libSDL2"), std::string::npos) << "ldd read the program: " << libraries;
    for (const char* ffmpeg : {"libavformat", "libavcodec", "libswscale", "libswresample", "libavutil"})
        EXPECT_EQ(libraries.find(ffmpeg), std::string::npos) << ffmpeg << " is linked: " << libraries;
}

// The player's first picture comes before FFmpeg: its start holds the module back until that
// picture is on screen (ModuleHold). The dynamic loader says what it maps, and when.
std::string mappedByAPlayer(const fs::path& data, int frames) {
    return outputOf("LD_DEBUG=files SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(PELITA_BINARY) +
                    "' --assets '" + assetsDir().string() + "' --scene splash --data-dir '" + data.string() +
                    "' --frames " + std::to_string(frames) + " 2>&1");
}

TEST(VideoModule, AFirstStartShowsItsFirstFrameBeforeFfmpegIsMapped) {
    ScratchFolder scratch;
    // A first start (nothing stored) that ends with its first frame: the intro was asked for,
    // but nothing of FFmpeg came in before that frame was on screen.
    const std::string first = mappedByAPlayer(scratch / "first", 1);
    ASSERT_NE(first.find("libSDL2"), std::string::npos) << "the loader's report was read: " << first;
    EXPECT_EQ(first.find(PELITA_VIDEO_MODULE_NAME), std::string::npos) << first;
    EXPECT_EQ(first.find("libavcodec"), std::string::npos) << first;
    // One that goes on through a second of the splash gets the intro ready after that frame.
    const std::string on = mappedByAPlayer(scratch / "on", 60);
    EXPECT_NE(on.find(PELITA_VIDEO_MODULE_NAME), std::string::npos);
    EXPECT_NE(on.find("libavcodec"), std::string::npos);
}

struct MissingModule {
    const char* name;
    /// What lies beside the program under the module's name; null for nothing.
    const char* contents;
    /// The start of the reason given in brackets.
    std::string reason;
};

const MissingModule kMissingModules[] = {
    {"Absent", nullptr,
     std::string(PELITA_VIDEO_MODULE_NAME) + " is neither beside the program nor on the library path"},
    {"NotALibrary", "not a library\n", ""},  // the system's own words, after the module's path
};

class WithoutItsVideoModule : public ::testing::TestWithParam<MissingModule> {};

TEST_P(WithoutItsVideoModule, TheFirstStartSaysWhyAndGoesOnToTheMenu) {
    ScratchFolder scratch;
    const fs::path program = scratch / "pelita";
    fs::copy_file(PELITA_BINARY, program);
    const fs::path module = scratch / PELITA_VIDEO_MODULE_NAME;
    if (GetParam().contents) std::ofstream(module, std::ios::binary) << GetParam().contents;
    const fs::path trace = scratch / "trace.jsonl";
    const std::string command = "'" + program.string() + "' --headless --assets '" + assetsDir().string() +
                                "' --scene splash --frames 400 --trace '" + trace.string() + "' 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<std::string> loads, errors;
    std::ifstream in(trace);
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text);
        if (line["event"] == "load_done") loads.push_back(line["scene"]);
        if (line["event"] == "log" && line["level"] == "error") errors.push_back(line["line"]);
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"splash", "intro", "main"})) << "as for a broken file";
    ASSERT_FALSE(errors.empty());
    const std::string reason = GetParam().reason.empty() ? module.string() + ": " : GetParam().reason;
    const std::string expected = "video 'video/intro.webm': no video decoder in this build (" + reason;
    for (const std::string& e : errors) {
        EXPECT_EQ(e.rfind(expected, 0), 0u) << e;
        EXPECT_EQ(e.back(), ')') << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutItsVideoModule, ::testing::ValuesIn(kMissingModules),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pelita::test
