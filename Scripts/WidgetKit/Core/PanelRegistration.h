#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the panel, its draw calls and the lists they keep with the kit's
// assembly, after the widget classes and with the lists' generic definition.
void RegisterPanelClasses(calvex::AssemblyBuilder& assembly, const calvex::ClassInfo* bufferLists);
} // namespace WidgetKit
