#include "Runtime/Core/Strings/CopyBuffer.h"

namespace
{
String& CopyBufferText()
{
    // Made on first use so that no static constructor order decides whether it exists.
    static String* text = new String();
    return *text;
}
} // namespace

const String& GetCopyBuffer()
{
    return CopyBufferText();
}

void SetCopyBuffer(std::string_view text)
{
    CopyBufferText().assign(text);
}
