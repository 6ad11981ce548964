#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers drag and drop, the drag object and the drag cameras.
void RegisterDragClasses(calvex::AssemblyBuilder& a);
} // namespace WidgetKit
