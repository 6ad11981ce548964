#pragma once

#include "Runtime/Core/Strings/String.h"

// Folder and file helpers over file-system entries, so any mounted handler
// applies. Paths are compared byte for byte (letter case matters).

// basePath + a fresh UUID, created as a directory; up to `attempts` tries
// (a warning per failed try). Empty when every try failed.
String CreateUniqueTempDirectory(const char* basePath, int attempts);
// Creates the directory and its missing parents; true when it exists afterwards.
bool CreateDirectoryRecursive(const char* path);
// True when a directory is there afterwards.
bool CreateDirectoryIfMissing(const char* path);
// True when a file (not a directory) is there afterwards.
bool CreateFileIfMissing(const char* path);
// False when nothing is there.
bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive);
// Moves a file onto the destination, replacing an existing file (kept as a
// backup until the move succeeded). False when the destination's folder is
// missing or the destination is a directory.
bool MoveFileReplacing(const char* sourcePath, const char* destinationPath);
// The application bundle's folder as the local file system reports it.
String GetApplicationContentsPath();
