#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the text widget, its enumerations and its list of labels with the
// kit's assembly, after the widget and font classes and with the lists'
// generic definition.
void RegisterLabelClasses(calvex::AssemblyBuilder& assembly, const calvex::ClassInfo* bufferLists);
} // namespace WidgetKit
