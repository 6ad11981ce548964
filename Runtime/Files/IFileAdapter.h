#pragma once

#include "Runtime/Files/FileSystemEntry.h"

#include <cstdint>

class IFile;

// An entry without path or handler whose open-file operations drive one
// IFile. Opening stores the file in the entry (mode and flags are ignored);
// closing releases the adapter itself, and the file too when it is owned
// (it is then destroyed with `label`). Null accessor when out of memory.
FileSystemEntry CreateIFileAdapterEntry(int32_t label, IFile* file, bool owns);
