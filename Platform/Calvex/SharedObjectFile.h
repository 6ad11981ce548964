#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvex
{
// What the runtime reads of a script library's file before it asks the
// dynamic linker to map it: that the file is an ELF shared object of this
// machine, whole (every header and loadable segment inside the file: a
// truncated file would be mapped and fault when a page past its end is read),
// the shared objects it needs (DT_NEEDED), in the file's order, and the
// script assembly note ORVEL_SCRIPT_ASSEMBLY puts in its file
// (AssemblyLibraryEntry.h), found through the note segments. Every offset,
// size and count read from the file is checked against its size.
struct ScriptAssemblyNote
{
    uint32_t sdkVersion = 0;
    std::string assemblyName;
    std::vector<std::string> needs; // the file names of the libraries it builds on
};

struct SharedObjectFile
{
    std::vector<std::string> needed;
    bool hasAssemblyNote = false;
    ScriptAssemblyNote assembly;
};

// False, with why in error ("not a shared object", "truncated: ..."), for a
// file that is not as described above or cannot be read.
bool ReadSharedObjectFile(const std::string& path, SharedObjectFile& file, std::string& error);
} // namespace calvex
