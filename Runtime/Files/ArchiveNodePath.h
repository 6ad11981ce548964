#pragma once

#include <cstddef>
#include <string_view>

// Node names come from archive files and become paths: a safe one names a
// place inside the folder it is joined to. Refused: the empty name, a leading
// "/", a backslash or NUL anywhere, a "." or ".." component, and a name that
// would pass the 1039-byte path limit once joined with "/" to a folder of
// `folderLength` bytes (0: not joined). Dots inside a component, as in
// "x.sharedAssets", are fine.
bool IsSafeNodePath(std::string_view path, size_t folderLength = 0);
