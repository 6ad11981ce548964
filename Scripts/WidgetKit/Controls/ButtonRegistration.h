#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's buttons, key bindings and key navigation with the kit's assembly; the lists class is
// the kit's generic list (RegisterBufferLists).
void RegisterButtonClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);
// Fills the core's hooks for buttons and key navigation (registration does; tests that wiped the hooks
// call it again).
void InstallButtonHooks();
} // namespace WidgetKit
