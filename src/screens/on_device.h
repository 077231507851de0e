#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/script.h"

namespace pelita {

/// `object` shows on a device that is all of `when` and none of `unless` (facts as the front
/// end tells them, `device::facts`, written "touch" or "install,installed") and is hidden on
/// any other: the parents' corner says how to fill the screen on a computer and offers to
/// install the game on a phone. It looks again whenever the facts change (a browser may offer
/// the install late, or no more once it is done). Its own object must stay on for it to look.
class OnDevice : public Script {
public:
    void start() override;
    void update() override;

    SceneObject object;
    std::string when;
    std::string unless;

private:
    bool fits() const;
    std::vector<std::string> all_, none_;  // `when` and `unless`, read once
    std::optional<std::uint64_t> seen_;    // the facts' revision `fits_` was found for
    bool fits_ = false;
};

}  // namespace pelita
