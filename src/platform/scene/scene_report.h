#pragma once

#include "platform/engine/internal.h"

#include <string>
#include <vector>

namespace pelita {

/// Problems found while reading scene data, each naming the file and the field.
struct SceneReport {
    std::vector<std::string> problems;
    void add(const std::string& file, const std::string& where, const std::string& what) {
        problems.push_back(file + ": " + where + ": " + what);
    }
    bool ok() const { return problems.empty(); }
};

}  // namespace pelita
