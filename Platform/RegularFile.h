#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file of at most maxBytes: only regular files are read (a
// directory, a FIFO or a device such as /dev/zero is refused without
// blocking or reading), in one read of the size the file has. On failure
// `why` says what was wrong in a few words ("no such file", "a FIFO, not a
// file", "larger than 1048576 bytes") and out is left as it was.
bool ReadRegularFile(const char* path, size_t maxBytes, std::string& out, std::string& why);
bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>& out, std::string& why);
// Why path is no regular file, in ReadRegularFile's words ("no such file",
// "a directory, not a file", "a device, not a file"); empty for a regular file.
std::string WhyNotRegularFile(const char* path);
