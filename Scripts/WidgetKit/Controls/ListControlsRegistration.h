#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's bars, scroll views, grids, tables, endless lists and
// the typewriter with the kit's assembly; the lists class is the kit's
// generic list (RegisterBufferLists).
void RegisterListControlClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);
// Fills the core's bar and scroll-view hooks; registration does, and tests that replaced them.
void InstallListControlHooks();
} // namespace WidgetKit
