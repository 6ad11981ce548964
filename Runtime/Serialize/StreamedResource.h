#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// A byte range of another file that a class streams later (an audio clip's
// samples): the file's path, the offset and the size. Stored as "m_Source"
// (string, aligned), "m_Offset" and "m_Size" (UInt64), all hidden fields;
// it holds no references.
struct StreamedResource
{
    String m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource&) const = default;
    static const char* GetTypeString() { return "StreamedResource"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kHiddenField);
        transfer.Transfer(m_Offset, "m_Offset", kHiddenField);
        transfer.Transfer(m_Size, "m_Size", kHiddenField);
    }

private:
    static constexpr uint32_t kHiddenField = 0x1;
};
