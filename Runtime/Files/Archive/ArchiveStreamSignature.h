#pragma once

class FileAccessor;

// Whether the bytes at the accessor's position begin an asset-bundle archive:
// one of the archive signatures with its zero byte ("OrvelFS", "OrvelWeb",
// "OrvelRaw", "OrvelArchive"). Fewer bytes than the signature answer false.
// Reads at most 16 bytes.
bool IsArchiveStream(FileAccessor& accessor);
