#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace OrvelEngine::CloudWebService
{

// The largest file the cloud services read whole ("s", "g", restored files):
// a size read from the file system is checked against it before any buffer is made.
inline constexpr uint64_t kMaxCloudFileBytes = 16u << 20;

// Creates or truncates the file, marks it excluded from backup and writes the
// bytes. True when every byte was written.
bool WriteCloudFile(const std::string& path, std::string_view bytes);
// The same into "<path>.new", renamed over path only when fully written, so
// a failed write leaves the old file as it was.
bool WriteCloudFileReplacing(const std::string& path, std::string_view bytes);
// The whole file; false when it cannot be opened or read, or is larger than kMaxCloudFileBytes.
bool ReadCloudFile(const std::string& path, std::string& out);
// Reads the file through the buffer, bufferSize bytes at a time, and calls
// line for each line ended by a line feed (without it) and for a last line
// without one. False for a missing, empty or unreadable file.
bool ReadCloudFileLines(const std::string& path, char* buffer, size_t bufferSize,
                        const std::function<void(std::string_view)>& line);
// Writes one line feed at the start of an existing file (an undeletable
// file's events are never read back whole).
bool OverwriteCloudFileStart(const std::string& path);

} // namespace OrvelEngine::CloudWebService
