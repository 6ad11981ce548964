#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's example components (the inventory and the small demonstrations) with the
// kit's assembly, after the controls they build on.
void RegisterExampleClasses(calvex::AssemblyBuilder& a);
} // namespace WidgetKit
