#pragma once

#include "Runtime/Files/LocalFileSystemPosix.h"

// The local handler the file system creates: the portable behaviour plus the
// platform's application bundle, caches folder and backup exclusion.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    ~LocalFileSystemiPhone() override = default;

    // Mask bits 0 and 3 select the exclude-from-backup attribute, set when
    // the value has bit 0 or 3; other masks change nothing and succeed.
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    // The main bundle's path; the application folder is the same.
    String GetApplicationPath() override;
    String GetApplicationFolder() override;
    String GetCachesFolder() override;
};
