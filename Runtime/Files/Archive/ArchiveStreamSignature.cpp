/*
 * Recognises an archive by comparing up to 16 bytes read from the accessor with a fixed list of
 * signatures.
 */
#include "Runtime/Files/Archive/ArchiveStreamSignature.h"

#include "Runtime/Files/FileAccessor.h"

#include <cstring>

bool IsArchiveStream(FileAccessor& accessor)
{
    static constexpr const char* kSignatures[] = {"OrvelFS", "OrvelWeb", "OrvelRaw", "OrvelArchive"};
    char bytes[16] = {};
    uint64_t count = 0;
    if (!accessor.Read(sizeof(bytes), bytes, &count))
        return false;
    for (const char* signature : kSignatures)
    {
        // The terminating zero is compared too: "OrvelFS" needs 8 bytes, and "OrvelFSX" does not
        // match it.
        size_t length = std::strlen(signature) + 1;
        if (count >= length && std::memcmp(bytes, signature, length) == 0)
            return true;
    }
    return false;
}
