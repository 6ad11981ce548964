/*
 * Keeps renames in a flat array that registration appends to and lookup scans from the front,
 * comparing text rather than addresses. Nothing here takes a lock, so registration must not
 * overlap lookups on other threads.
 */
#include "Runtime/Transfer/FieldRenames.h"

#include "Runtime/Core/Logging/LogString.h"

#include <cstring>

namespace
{
struct FieldRename
{
    const char* typeName;
    const char* currentName;
    const char* oldName;
};

// Fixed storage: the table is filled before loading starts and needs no heap.
constexpr int kMaxFieldRenames = 256;
FieldRename g_Renames[kMaxFieldRenames];
int g_RenameCount = 0;
} // namespace

void RegisterFieldRename(const char* typeName, const char* oldName, const char* currentName)
{
    // The last two parameters of the two functions are in opposite order. A repeated registration
    // stops here and uses no slot.
    if (IsRenamedField(typeName, currentName, oldName))
        return;
    if (g_RenameCount == kMaxFieldRenames)
    {
        ORVEL_LOG_ERROR("Too many field renames registered");
        return;
    }
    g_Renames[g_RenameCount++] = {typeName, currentName, oldName};
}

bool IsRenamedField(const char* typeName, const char* currentName, const char* storedName)
{
    for (int i = 0; i < g_RenameCount; ++i)
    {
        const FieldRename& rename = g_Renames[i];
        if (std::strcmp(rename.currentName, currentName) == 0 &&
            std::strcmp(rename.oldName, storedName) == 0 && std::strcmp(rename.typeName, typeName) == 0)
            return true;
    }
    return false;
}

void ClearFieldRenames()
{
    // Entries stay in the array beyond the count until later registrations overwrite them.
    g_RenameCount = 0;
}
