#pragma once

#include "Runtime/Core/Strings/String.h"

// The engine's clipboard text; it never leaves the engine. Main thread only.
String GetSystemCopyBuffer();
void SetSystemCopyBuffer(const char* text);
