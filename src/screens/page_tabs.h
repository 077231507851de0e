#pragma once

#include <string>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// One page of several on a screen, chosen by a row of tabs: tab N's click calls `Open` with
/// "N" (counting from 1), which shows page N of `pages`, hides the others, moves `marker` onto
/// tab N of `tabs` and keeps N under `key`. The screen opens on the page kept there (the first
/// when none is, or the number is no page), so a door may ask for a page before it opens the
/// screen: the guide's question mark opens the parents' corner on its guide.
class PageTabs : public Script {
public:
    void start() override;
    void Open(const std::string& page);

    std::string key;
    CheckedList<SceneObject> pages;
    CheckedList<SceneObject> tabs;
    SceneObject marker;

private:
    void show(int page);
};

}  // namespace pelita
