#pragma once

#include "Platform/Calvex/Calvex.h"

// The switches of the character library's diagnostic lines, all off: general
// lines (loads, starts, gestures), touch lines, and the hit areas' outlines.
// Nothing of the library sets them; a sample or a test does. Main thread only.
namespace Puppet
{
class ModelDebugFlags : public calvex::MObject
{
    CALVEX_CLASS(ModelDebugFlags, calvex::MObject);

public:
    static inline bool LogEnabled = false;
    static inline bool TouchLogEnabled = false;
    static inline bool DrawHitAreasEnabled = false;
};
} // namespace Puppet
