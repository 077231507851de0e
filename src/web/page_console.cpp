/*
 * Splits a character stream into lines for the browser's console. No buffer is set, so each
 * character goes through overflow, which gathers them until a newline.
 */
#include "web/page_console.h"

#include <emscripten.h>

#include <streambuf>
#include <string>
#include <string_view>

// clang-format off
EM_JS(void, pelita_page_console_line, (const char* line, int error), {
    const text = UTF8ToString(line);
    if (error) console.error(text);
    else console.info(text);
});
// clang-format on

namespace pelita::web {
namespace {

// Only the start counts: "note: error: x" goes out as info.
bool errorLine(std::string_view line) { return line.starts_with("error: ") || line.starts_with("pelita: "); }

/// Collects characters and hands each finished line to the console.
class ConsoleLines : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        if (ch == '\n') {
            pelita_page_console_line(line_.c_str(), errorLine(line_) ? 1 : 0);
            line_.clear();
        } else {
            // Flushing sends nothing; text without a newline waits here.
            line_ += ch;
        }
        return c;
    }

private:
    std::string line_;
};

}  // namespace

std::ostream& pageConsole() {
    static ConsoleLines lines;
    // Declared after lines, so it is destroyed before the buffer it points to.
    static std::ostream out(&lines);
    return out;
}

}  // namespace pelita::web
