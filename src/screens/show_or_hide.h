#pragma once

#include "platform/script.h"

namespace pelita {

/// A button's binding that shows `object` (`Set` with true) or hides it (false), so that what
/// a later binding of the same click brings on is there or not: the quiz's sparkles come on
/// with every answer, but only a right answer's hold the burst.
class ShowOrHide : public Script {
public:
    void Set(bool on);

    SceneObject object;
};

}  // namespace pelita
