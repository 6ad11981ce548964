#pragma once

#include "Runtime/Core/Strings/String.h"

// The process-wide copy buffer that text fields copy to and paste from: UTF-8 text, empty at start.
// Main thread only; the buffer lives until the process ends.
const String& GetCopyBuffer();
void SetCopyBuffer(std::string_view text);
