#pragma once

#include "Runtime/Core/Strings/String.h"

#include <string>

// The bundle's information file "Info.txt": "key = value" lines, spaces
// around key and value dropped, lines starting with "#" and lines without
// "=" skipped; a value may hold "=". When a key appears twice the last one
// counts. A UTF-8 byte-order mark at the start is skipped. Only a regular
// file of at most 1 MiB is read (a FIFO or a device is refused at once). The
// file is read on every call; callers cache what they need.

// The value of the key in the information file at the path; false when the
// file cannot be read, is no regular file, is larger than 1 MiB, or has no such key.
bool ReadInfoFileValue(const char* infoFilePath, const char* key, String& out);
// The same for "Info.txt" of a bundle folder (null: the main bundle).
bool ReadBundleInfoValue(const char* bundleFolder, const char* key, String& out);
// Whether the information file at the path can be read; why says what is wrong.
bool CheckInfoFile(const char* infoFilePath, std::string& why);
