/*
 * Reads a "grid" scene entry into GridLayoutData and, when layoutGrid is called, writes position
 * and size into the object's children from it.
 */
#include "platform/engine/components/grid.h"

#include <algorithm>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/object_table.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

void layoutGrid(ObjectTable& table, ObjectId id) {
    ObjectData* o = table.get(id);
    if (!o || !o->grid) return;
    const GridLayoutData g = *o->grid;
    const auto children = o->children;
    const int n = static_cast<int>(children.size());
    // Fewer children than columns narrow the grid, so a single short row is still centred; the
    // outer max keeps the divisor at 1 when there are no children.
    const int cols = std::max(1, std::min(g.columns, n));
    // Rounds up: 6 children in 4 columns give (6 + 3) / 4 = 2 rows.
    const int rows = (n + cols - 1) / std::max(1, cols);
    const auto fc = static_cast<float>(cols), fr = static_cast<float>(rows);
    const float w = fc * g.cell.x + (fc - 1) * g.spacing.x;
    const float h = fr * g.cell.y + (fr - 1) * g.spacing.y;
    for (int i = 0; i < n; ++i) {
        ObjectData* c = table.get(children[static_cast<std::size_t>(i)]);
        // A child not found leaves its cell empty, since `i` still counts it.
        if (!c) continue;
        const auto col = static_cast<float>(i % cols), row = static_cast<float>(i / cols);
        // With the defaults and 6 children, w is 700 and h 340: child 0 lands at (-270, -90),
        // child 5 at (-90, 90). Depth is kept.
        c->local = {-w / 2 + g.cell.x / 2 + col * (g.cell.x + g.spacing.x),
                    -h / 2 + g.cell.y / 2 + row * (g.cell.y + g.spacing.y), c->local.z};
        c->size = g.cell;
    }
}

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    GridLayoutData g;
    if (!v.is_object()) {
        r.problem(where, "expected an object");
    } else {
        r.knownKeys(v, where, {"columns", "cell", "spacing"});
        if (const nlohmann::json* f = member(v, "columns")) r.integer(*f, at(where, "columns"), g.columns, 1, 1000);
        if (const nlohmann::json* f = member(v, "cell")) r.vec(*f, at(where, "cell"), &g.cell.x, 2, 2, 0, 100000);
        // Negative spacing is accepted and makes the cells overlap.
        if (const nlohmann::json* f = member(v, "spacing"))
            r.vec(*f, at(where, "spacing"), &g.spacing.x, 2, 2, -100000, 100000);
    }
    d.grid = g;
}

const ComponentKind kGrid{.key = "grid", .read = read};
const ComponentRegistration registration(kGrid);

}  // namespace
}  // namespace pelita
