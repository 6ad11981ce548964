#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the edge anchor, the rect base, the widget and its geometry with
// the kit's assembly, before the panel and the tools that build on them.
void RegisterWidgetClasses(calvex::AssemblyBuilder& assembly, const calvex::ClassInfo* bufferLists);
} // namespace WidgetKit
