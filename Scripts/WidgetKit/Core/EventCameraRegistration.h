#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the event camera, its enumerations, pointer, touch and hit
// records and its lists with the kit's assembly, after the widget, panel and
// root classes it tests hits against.
void RegisterEventCameraClasses(calvex::AssemblyBuilder& assembly, const calvex::ClassInfo* bufferLists);
} // namespace WidgetKit
