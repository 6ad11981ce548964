#pragma once

// Marks a file or folder as one that device backups should skip (excluded)
// or clears the mark. True on success; false when the path does not exist or
// its file system cannot carry the mark. Clearing an absent mark succeeds.
bool SetExcludedFromBackup(const char* path, bool excluded);

// The extended attribute that carries the mark: one byte, value 1.
extern const char* const kExcludedFromBackupAttribute;
