#pragma once

#include "Platform/Calvex/Runtime.h"

namespace WidgetKit
{
// Registers the kit's tweens with the kit's assembly; the lists class is
// the kit's generic list (RegisterBufferLists).
void RegisterTweenClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* lists);

// Fills the core's tween and spring entries of ControlHooks (registration does it).
void InstallTweenHooks();
} // namespace WidgetKit
