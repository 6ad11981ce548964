#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/BackupExclusion.h"
#include "Platform/Folders.h"
#include "Runtime/Files/FileSystemEntry.h"

namespace
{
const uint32_t kExcludeFromBackupBits = 1 | 8;
}

bool LocalFileSystemiPhone::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    if ((mask & kExcludeFromBackupBits) == 0)
        return true;
    return SetExcludedFromBackup(entry.Path(), (value & kExcludeFromBackupBits) != 0);
}

String LocalFileSystemiPhone::GetApplicationPath()
{
    return String(GetMainBundlePath());
}

String LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetApplicationPath();
}

String LocalFileSystemiPhone::GetCachesFolder()
{
    return String(GetSystemCachesFolder());
}
