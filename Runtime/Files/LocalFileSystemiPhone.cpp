/*
 * Fills in the application bundle, caches folder and backup flag operations of the POSIX handler
 * by forwarding each to a platform helper, with no state of its own.
 */
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/Folders.h"
#include "Platform/Services/PlatformInfo.h"
#include "Runtime/Files/FileSystemEntry.h"

bool LocalFileSystemiPhone::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    return SetBackupExclusionFromFlags(entry.Path(), static_cast<int32_t>(mask), static_cast<int32_t>(value));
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
