#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// Path questions and small whole-file operations on plain path text. Each
// binds an entry to the path (DirectoryExists, FileExists and
// CreateDirectoryAtPath to its absolute form) and lets the handler answer.

String ToAbsolutePath(const char* path);
// True when a mounted handler, or the stand-in for unmounted bundles, takes
// the path rather than the root handler (the local files).
bool IsPathClaimedByMountedHandler(const char* path);
bool IsAbsoluteFilePath(const char* path);
bool DirectoryExists(const char* path);
// False for a directory.
bool FileExists(const char* path);
bool PathExists(const char* path);
bool IsFileLocked(const char* path);
uint64_t GetFileLengthAtPath(const char* path);
bool SetFileFlags(const char* path, uint32_t mask, uint32_t value);
bool DeletePathRecursively(const char* path);
// One directory: true when it exists or was made; false for an existing
// file, and after a failed creation (printed to the console).
bool CreateDirectoryAtPath(const char* path);
// The paths of the directory's entries, sorted and without duplicates.
bool GetFolderContentsAtPath(const char* path, dynamic_array<String>& outPaths);
// The whole file. False, with the text unchanged, when it cannot be opened;
// false with an empty text when it could not be read completely.
bool ReadStringFromFile(String& outText, const char* path);
// True only when all `size` bytes were read.
bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size);
// Creates or truncates the file and writes the bytes.
bool WriteBytesToFile(const void* buffer, uint64_t size, const char* path);
void SetCurrentDirectory(const char* path);
void ResetCurrentDirectory();
