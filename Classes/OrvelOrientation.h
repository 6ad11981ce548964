#pragma once

#include "Platform/AppKitLinux/Geometry.h"
#include "Platform/AppKitLinux/ViewController.h"

#include <cstdint>

// Orientation codes and the rotations between them: 1 portrait, 2 upside
// down, 3 landscape right, 4 landscape left (0 unknown).

// 1 identity, 2 a half turn, 3 +90 degrees, 4 -90 degrees; others identity.
appkit::AffineTransform TransformForOrientation(int64_t orientation);
// The rotation that takes content drawn for `from` to `to`.
appkit::AffineTransform TransformBetweenOrientations(int64_t from, int64_t to);
// The orientation reached from `orientation` by the transform's rotation
// (rounded to whole degrees; multiples of 90). Any other angle, or an
// orientation outside 1 to 4 with a non-zero angle, is reported and answers
// the orientation unchanged.
int64_t OrientationAfterTransform(int64_t orientation, const appkit::AffineTransform& transform);
// Turns the view so that it shows content upright for `orientation` while
// its controller stays in its own interface orientation: its transform
// becomes the rotation between the two (from interface version 8 on; the
// rotation for the orientation alone before), its bounds turn with it and
// its frame keeps its place. Nothing for a null view.
void OrientView(const appkit::ViewController& controller, appkit::View* view, int64_t orientation);
// Values above 4 count as 1.
int32_t ClampOrientation(int32_t orientation);
int64_t ClampInterfaceOrientation(int64_t orientation);
