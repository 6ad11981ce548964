#pragma once

#include <string>
#include <vector>

namespace calvex
{
// What the runtime reads of a script library's file before it asks the
// dynamic linker to map it: that the file is an ELF shared object of this
// machine, whole (every header and loadable segment inside the file: a
// truncated file would be mapped and fault when a page past its end is read),
// and the shared objects it needs (DT_NEEDED), in the file's order. Every
// offset, size and count read from the file is checked against its size.
struct SharedObjectFile
{
    std::vector<std::string> needed;
};

// False, with why in error ("not a shared object", "truncated: ..."), for a
// file that is not as described above or cannot be read.
bool ReadSharedObjectFile(const std::string& path, SharedObjectFile& file, std::string& error);
} // namespace calvex
