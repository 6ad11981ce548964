#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's bars, scroll views, grids, tables, endless lists and
// the typewriter with the kit's assembly; the lists class is the kit's
// generic list (RegisterBufferLists).
void RegisterListControlClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);
} // namespace WidgetKit
