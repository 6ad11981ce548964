#pragma once

#include "Platform/Calvex/Runtime.h"

// "WidgetKit.dll": the widget kit's classes, registered under the empty managed
// namespace, base classes before the classes deriving from them.
namespace WidgetKit
{
void RegisterWidgetKitAssembly(calvex::AssemblyBuilder& assembly);
calvex::AssemblyEntry GetWidgetKitAssemblyEntry();
} // namespace WidgetKit
