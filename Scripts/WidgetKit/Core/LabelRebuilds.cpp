/*
 * Holds a single function pointer, the last one installed; while it is null, a rebuild request
 * does nothing.
 */
#include "Scripts/WidgetKit/Core/LabelRebuilds.h"

namespace WidgetKit
{
LabelRebuilds::Rebuilder LabelRebuilds::s_Rebuilder = nullptr;

void LabelRebuilds::Install(Rebuilder rebuilder)
{
    s_Rebuilder = rebuilder;
}

void LabelRebuilds::Rebuild(const UsesFont& uses)
{
    if (s_Rebuilder != nullptr)
        s_Rebuilder(uses);
}
} // namespace WidgetKit
