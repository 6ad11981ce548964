#pragma once

#include "Platform/Calvex/ClassBuilder.h"

namespace TouchGame
{
// Registers the screen framework's classes (and the asset loader) in "TouchGame.dll".
void RegisterScreenClasses(calvex::AssemblyBuilder& a);
} // namespace TouchGame
