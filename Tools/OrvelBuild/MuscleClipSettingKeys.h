#pragma once

#include "Tools/OrvelBuild/ManifestKeys.h"

// The settings keys of an animator clip's muscle clip, in the order the
// manifest reference lists them. The clip table's key list ends with them and
// the settings reader reads them, so both share this one list.
inline constexpr ManifestKey kMuscleClipSettingKeys[] = {
    {"loopTime", "boolean", "false", "Whether an animator plays the clip in a loop."},
    {"loopBlend", "boolean", "false", "Whether the pose is blended across the loop seam."},
    {"loopBlendOrientation", "boolean", "false", "Whether the root's turn is baked into the pose."},
    {"loopBlendPositionY", "boolean", "false", "Whether the root's height is baked into the pose."},
    {"loopBlendPositionXZ", "boolean", "false",
     "Whether the root's horizontal motion is baked into the pose."},
    {"keepOriginalOrientation", "boolean", "false", "Whether the root keeps the turn it starts with."},
    {"keepOriginalPositionY", "boolean", "true", "Whether the root keeps the height it starts at."},
    {"keepOriginalPositionXZ", "boolean", "false", "Whether the root keeps where it starts horizontally."},
    {"heightFromFeet", "boolean", "false", "Whether the root's height is measured from the feet."},
    {"mirror", "boolean", "false", "Whether a humanoid clip plays mirrored left to right."},
    {"cycleOffset", "number", "0", "Where in its cycle a looping clip starts, in cycles."},
    {"level", "number", "0", "The root's vertical offset."},
    {"orientationOffsetY", "number", "0", "The root's turn about the vertical axis, in degrees."},
};
