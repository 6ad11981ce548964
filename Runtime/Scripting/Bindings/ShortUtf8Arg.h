#pragma once

#include "Platform/Calvex/String.h"
#include "Runtime/Mono/ScriptingStrings.h"

#include <cstdint>

// A string argument as UTF-8 for the length of a call. Keys and paths that
// scripts pass on every frame are mostly short ASCII names, so those are
// copied into the call's frame without touching the heap; any other text
// takes the general conversion. Null is the empty string.
class ShortUtf8Arg
{
public:
    explicit ShortUtf8Arg(ScriptingStringPtr text)
    {
        m_Short[0] = '\0';
        if (text == nullptr)
            return;
        if (text->Length() < static_cast<int32_t>(sizeof(m_Short)) &&
            CopyAscii(text->Chars(), text->Length()))
            return;
        m_Long = ScriptingStringArg(text).ToUtf8();
        m_Text = m_Long.data();
    }
    const char* c_str() const { return m_Text; }
    // Every byte from turned into to (ASCII bytes only: UTF-8 keeps them for themselves).
    void Replace(char from, char to)
    {
        for (char* text = m_Text; *text != '\0'; ++text)
            if (*text == from)
                *text = to;
    }

private:
    template <class Char> bool CopyAscii(const Char* chars, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (chars[i] >= 0x80)
                return false;
            m_Short[i] = static_cast<char>(chars[i]);
        }
        m_Short[count] = '\0';
        return true;
    }

    char m_Short[128];
    String m_Long;
    char* m_Text = m_Short;
};
