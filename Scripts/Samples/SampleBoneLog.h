#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"

#include <cstdint>
#include <string>

// Logs the local position and rotation of every transform below root, depth first in child order, one
// line each: "<tag> frame F OWNER PATH px py pz rx ry rz rw", PATH the names from below root joined by
// '/' (values %.9g). The animation samples' checkers read these lines.
void LogLocalTransformsBelow(const char* tag, int32_t frame, calvex::Ref<OrvelEngine::Transform> root,
                             const std::string& owner);
