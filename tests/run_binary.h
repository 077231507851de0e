#pragma once

// The built program run as a script or a person runs it: `pelita --headless` on the shipped
// assets, in a scratch folder of its own (so copies of the suite side by side never share a
// trace), with its replay written there and the trace it wrote read back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"
#include "video_fixture.h"

namespace pelita::test {

struct BinaryRun {
    int status = -1;                    // as the shell gave it back
    std::string output;                 // what it printed, both streams
    std::vector<nlohmann::json> trace;  // the trace it wrote, one object a line

    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

/// Runs `pelita --headless --assets <shipped> ARGS`, with `replay` (if any) as its replay, and
/// gives back its trace and output. `args` are the program's own words, already quoted where a
/// shell needs it.
inline BinaryRun runHeadless(const std::string& args, const std::string& replay = "") {
    const ScratchFolder scratch;
    const std::filesystem::path trace = scratch / "trace.jsonl", output = scratch / "output.txt";
    std::string command = std::string("exec '") + PELITA_BINARY + "' --headless --assets '" + assetsDir().string() +
                          "' " + args + " --trace '" + trace.string() + "'";
    if (!replay.empty()) {
        const std::filesystem::path file = scratch / "replay.jsonl";
        std::ofstream(file) << replay;
        command += " --replay '" + file.string() + "'";
    }
    BinaryRun run;
    run.status = std::system((command + " > '" + output.string() + "' 2>&1").c_str());
    {
        std::ifstream in(output);
        run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded()) {
            ADD_FAILURE() << "a trace line is no JSON: " << line;
            continue;
        }
        run.trace.push_back(std::move(parsed));
    }
    return run;
}

}  // namespace pelita::test
