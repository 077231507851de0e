/*
 * Finds an SVG's proportions by plain text search, with no XML parser. The opening svg tag is cut
 * out, attribute values are picked from it by name, and a viewBox with positive sides wins over
 * the width and height attributes. Zero stands for "unknown" throughout.
 */
#include "app/svg_header.h"

#include <cctype>
#include <cstdlib>

namespace pelita {

namespace {

/// The value of `name="..."` inside the opening tag `tag`, or empty.
std::string attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        // The name must begin the tag or follow a space: in `stroke-width="2" width="10"` the
        // first hit for `width` follows a hyphen and is passed over, so the result is 10.
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (starts && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const std::size_t end = tag.find(tag[p], p + 1);
                if (end != std::string::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        at += name.size();
    }
    return {};
}

/// A length such as "256", "256px" or "12.5"; 0 for percentages and what cannot be read.
float length(const std::string& s) {
    if (s.empty() || s.find('%') != std::string::npos) return 0;
    char* end = nullptr;
    // strtof stops at the first character that is no part of a number, so "256px" gives 256; units
    // are ignored, not converted.
    const float v = std::strtof(s.c_str(), &end);
    return end == s.c_str() ? 0 : v;
}

}  // namespace

float svgAspect(const std::string& svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) return 0;
    const std::size_t close = svg.find('>', open);
    const std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
    const std::string box = attribute(tag, "viewBox");
    if (!box.empty()) {
        float v[4] = {0, 0, 0, 0};
        const char* p = box.c_str();
        for (float& f : v) {
            while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
            char* end = nullptr;
            f = std::strtof(p, &end);
            if (end == p) return 0;
            p = end;
        }
        // "0 0 200 100" gives 200 / 100 = 2. A box without positive sides falls through to the
        // attributes.
        if (v[2] > 0 && v[3] > 0) return v[2] / v[3];
    }
    const float w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
    return w > 0 && h > 0 ? w / h : 0;
}

}  // namespace pelita
