#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace calvex
{
// The SHA-256 digests of a bundle's script libraries, which orvel-build
// writes beside them (Data/Managed/Libraries.sha256) and the player checks
// each library against before it maps it: the ELF check reads headers, not
// every byte, and a damaged symbol or relocation table would fault the
// dynamic linker. One line a library, "DIGEST  FILE" with the digest as 64
// lowercase hex digits: the form sha256sum prints and checks.
inline constexpr const char* kLibraryDigestsFileName = "Libraries.sha256";

// The SHA-256 of the bytes as 64 lowercase hex digits.
std::string Sha256Text(const uint8_t* bytes, size_t size);
// The SHA-256 of a file's bytes; false with why ("cannot read the file").
bool FileSha256Text(const std::string& path, std::string& digest, std::string& error);

// Library file name -> digest.
using LibraryDigests = std::map<std::string, std::string>;
// The list's text, a line a library in name order.
std::string LibraryDigestsText(const LibraryDigests& digests);
// Reads a list; false with why, naming the line ("line 2: ...") where there is one.
bool ReadLibraryDigests(const std::string& path, LibraryDigests& digests, std::string& error);
} // namespace calvex
