#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's sound, animation and tween triggers with the kit's assembly; the lists class is
// the kit's generic list (RegisterBufferLists).
void RegisterTriggerClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);
} // namespace WidgetKit
