#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/engine/world.h"
#include "platform/record/trace.h"

namespace pelita::web {

/// The game's trace (docs/replay-and-trace.md) handed to the page line by line, where a test
/// or a parent's bug report reads it from `Module.pelitaTrace`.
class PageTrace {
public:
    explicit PageTrace(World& world);

private:
    /// Collects characters and sends each finished line.
    class Lines : public std::streambuf {
    protected:
        int_type overflow(int_type c) override;

    private:
        std::string line_;
    };

    Lines lines_;
    std::ostream out_{&lines_};
    TraceWriter writer_;
};

}  // namespace pelita::web
