#pragma once

#include "Platform/Calvex/ClassBuilder.h"

// The Java bridge's classes, declared in the engine API assembly in base-first order.
namespace OrvelEngine
{
void RegisterJavaBridgeClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine
