#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// Where an object's bulk data lies when it is kept in a file of its own: a
// byte offset and size in the file at path (empty: the data is inline).
// Stored as "StreamingInfo": "offset" and "size" unsigned ints, "path" a string.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    String path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};
