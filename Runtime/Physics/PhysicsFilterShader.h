#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

// The main scene's filter shader. Filter words of a shape: word0 = layer
// (bits 0-7) | report flags << 8; words 1 and 3 = the collider's address;
// word2 = 1 static or 2 dynamic, | 4 continuous, | 8 continuous dynamic,
// | 16 collisions disabled. A pair is suppressed when either is disabled or
// the first shape's layer row ignores the second's layer; else it gets both
// colliders' report flags, touch reports for a trigger pair or solve and
// discrete contacts otherwise, and CCD contacts when one side is continuous
// and the other static, or continuous dynamic and the other dynamic.
enum PhysicsFilterWord2 : uint32_t
{
    kFilterStatic = 1,
    kFilterDynamic = 2,
    kFilterContinuous = 4,
    kFilterContinuousDynamic = 8,
    kFilterCollisionsDisabled = 16,
};

uint32_t PhysicsFilterShader(uint32_t attributes0, pkit::FilterData data0, uint32_t attributes1,
                             pkit::FilterData data1, uint32_t& pairFlags);
