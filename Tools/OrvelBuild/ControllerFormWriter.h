#pragma once

#include "Runtime/Animation/ControllerStoredForm.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"

#include <string>
#include <vector>

// The stored controller constant of a checked manifest entry. clips lists the clip names in the order of
// the controller's clip list; every clip the source names is among them. Each state's motion in a motion
// set becomes a tree of its own, its nodes in depth-first order (parents before children); a lone clip is
// a tree of one leaf.
trovant::StoredControllerConstant WriteControllerForm(const ControllerSource& source,
                                                      const std::vector<std::string>& clips);
