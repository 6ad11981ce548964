#include "Runtime/Core/Services/SystemCopyBuffer.h"

namespace
{
// Built on first use: the string's storage needs the memory manager.
String& CopyBuffer()
{
    static String buffer;
    return buffer;
}
} // namespace

String GetSystemCopyBuffer()
{
    return CopyBuffer();
}

void SetSystemCopyBuffer(const char* text)
{
    CopyBuffer() = text != nullptr ? text : "";
}
