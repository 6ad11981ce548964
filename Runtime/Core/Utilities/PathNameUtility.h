#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class String;

// Manipulation of "/"-separated path names. Paths are byte strings; "/" is
// the only separator. Results are new strings; nothing touches the disk.

// a and b joined with exactly one "/" at the seam; the other one when either is empty.
std::string AppendPathName(std::string_view a, std::string_view b);
// path + "." + extension, or path when the extension is empty.
std::string AppendPathNameExtension(std::string_view path, std::string_view extension);
// The text after the last "." of the last component; empty when it has none.
std::string GetPathNameExtension(std::string_view path);
// The path without the extension of its last component.
std::string DeletePathNameExtension(std::string_view path);
// The parent: trailing "/" ignored, the "/" run before the last component
// dropped; "/" when only the root remains; empty when there is no "/".
std::string DeleteLastPathNameComponent(std::string_view path);
// The text after the last "/", or the whole path.
std::string GetLastPathNameComponent(std::string_view path);
// The text after the first "/", or empty when there is none.
std::string DeleteFirstPathNameComponent(std::string_view path);
// Drops one leading "/" unless the path is just "/" or begins with "//".
std::string StripLeadingSlash(std::string_view path);

// Turns every "\" into "/" in place.
void ConvertSeparatorsToForwardSlash(char* bytes, size_t length);
void ConvertSeparatorsToForwardSlash(std::string& path);
void ConvertSeparatorsToForwardSlash(String& path);

// A position inside the NUL-terminated path: just after the prefix when the
// path begins with it (atStart) or contains it (not atStart), else the start;
// any "/" characters at that position are skipped.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart);
