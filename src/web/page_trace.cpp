/*
 * Gathers the trace writer's characters in an unbuffered stream until a newline completes one.
 */
#include "web/page_trace.h"

#include "web/page.h"

namespace pelita::web {

// out_ is declared before writer_, so it is ready here.
PageTrace::PageTrace(World& world) : writer_(world, out_) {}

PageTrace::Lines::int_type PageTrace::Lines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        traceLine(line_);
        line_.clear();
    } else {
        line_ += ch;
    }
    return c;
}

}  // namespace pelita::web
