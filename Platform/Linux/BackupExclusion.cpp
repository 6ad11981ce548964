#include "Platform/BackupExclusion.h"

#include <cerrno>
#include <sys/xattr.h>

// Unprivileged processes may only set attributes in the "user." namespace,
// and Linux has no backup-exclusion attribute that backup tools agree on, so
// the engine uses a name of its own there; backup scripts can match on it.
const char* const kExcludedFromBackupAttribute = "user.orvel.exclude-from-backup";

bool SetExcludedFromBackup(const char* path, bool excluded)
{
    if (excluded)
    {
        const unsigned char value = 1;
        return setxattr(path, kExcludedFromBackupAttribute, &value, sizeof(value), 0) == 0;
    }
    return removexattr(path, kExcludedFromBackupAttribute) == 0 || errno == ENODATA;
}
