#pragma once

#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/Metadata.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"

// The scripting runtime's handle types (`ScriptingHandles.h`) with the
// runtime's records they point to, for the bridge and the layers above it.
