#pragma once

#include <cstddef>
#include <string>

// Reads a whole file the caller expects to be small: only regular files are
// read (a directory, a FIFO or a device such as /dev/zero is refused without
// blocking), and only when they hold at most maxBytes. On failure `why` says
// what was wrong in a few words ("no such file", "not a regular file",
// "larger than 1048576 bytes") and out is left as it was.
bool ReadRegularFile(const char* path, size_t maxBytes, std::string& out, std::string& why);
