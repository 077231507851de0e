#pragma once

// Every header of the engine's inside includes this first. Scripts build without
// PELITA_ENGINE_INTERNALS, so a script that reaches past the public face of src/platform/
// (the object table, the World, the scene builder) fails to compile here instead of quietly
// changing what the trace can see.
#ifndef PELITA_ENGINE_INTERNALS
#error "engine internal: scripts use the public headers of src/platform/ (script.h, scene_object.h, components.h, ...)"
#endif
