/*
 * Shows one page at a time, moves the marker to its tab and keeps the choice in the store. Pages
 * count from 1 in the store and in `Open`, from 0 in the lists.
 */
#include "screens/page_tabs.h"

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/whole_number.h"

namespace pelita {

void PageTabs::start() {
    if (tabs.size() != pages.size())
        throw ScriptError(std::to_string(tabs.size()) + " tabs for " + std::to_string(pages.size()) + " pages");
    const int kept = store().getInt(key);
    // A kept number outside the pages falls back to the first: with 3 pages, a kept 5 opens page
    // 1.
    show(kept >= 1 && kept <= pages.size() ? kept : 1);
}

void PageTabs::Open(const std::string& page) {
    const std::optional<int> n = wholeNumber(page);
    if (!n || *n < 1 || *n > pages.size())
        throw ScriptError("a page is a number from 1 to " + std::to_string(pages.size()) + ", not '" + page + "'");
    show(*n);
    // Stored last, so a number refused above never reaches the store.
    store().setInt(key, *n);
}

void PageTabs::show(int page) {
    for (int i = 0; i < pages.size(); ++i) pages[static_cast<std::size_t>(i)].setActive(i + 1 == page);
    marker.setPosition(tabs[static_cast<std::size_t>(page) - 1].position());
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PageTabs>("PageTabs", [](ScriptType<PageTabs>& t) {
        t.field("key", &PageTabs::key)
            .field("pages", &PageTabs::pages)
            .field("tabs", &PageTabs::tabs)
            .field("marker", &PageTabs::marker)
            .handler("Open", &PageTabs::Open);
    });
});

}  // namespace
}  // namespace pelita
