#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's root, unscaled clock, spring panel and static tools
// with the kit's assembly, after the widget and panel classes they build on.
void RegisterToolClasses(calvex::AssemblyBuilder& assembly);
} // namespace WidgetKit
