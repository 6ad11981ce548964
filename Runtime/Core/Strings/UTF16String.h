#pragma once

#include <cstdint>

// A UTF-16 text: code units, their count, and whether this object owns (and
// frees) the buffer. Built from UTF-8 it owns a buffer under the label
// UTF16String; it may also refer, without owning, to a managed string's
// characters, which must then outlive it. Not shared between threads.
class UTF16String
{
public:
    UTF16String() = default;
    // Converts UTF-8 text; illegal UTF-8 leaves an owned buffer and length 0.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // An owned copy of the other's code units (empty when it has none).
    void CopyConstruct(const UTF16String& other);
    // Refers to a managed string's characters (length 0 for an empty one).
    void AssignManaged(const uint16_t* characters, int32_t length);

    const uint16_t* GetData() const { return m_Data; }
    int32_t GetLength() const { return m_Length; }
    bool IsOwned() const { return m_Owned; }

private:
    void Release();

    uint16_t* m_Data = nullptr;
    int32_t m_Length = 0;
    bool m_Owned = false;
};
