#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's popup list, saved option, sound volume and language selection with the kit's
// assembly; the lists class is the kit's generic list (RegisterBufferLists).
void RegisterPopupClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);
// Fills the core's popup selection hook (registration does; tests that wiped the hooks call it again).
void InstallPopupHooks();
} // namespace WidgetKit
