#pragma once

#include <string>
#include <vector>

// The player-preferences store file in its documented text form, read and written without the engine, so
// a check sees what a run left and can give a run a store of its choosing. The form: the header line
// "OrvelPlayerPrefs 1", one line per entry (kind letter i, b, f, d or s; tab; key; tab; value, with tab,
// line feed and backslash escaped as \t, \n and \\), and the end line "end COUNT CRC", the entry count
// and the CRC-32 (zlib's, eight lower-case hex digits) of every byte before it.
//
// An entry as the check writes it: "KIND KEY VALUE", one space between, the value running to the line's
// end in its escaped form (a key holds no space). Numbers must read back as the kind says (i and b
// integers, b only 0 or 1, f and d decimals), so a written store always loads.

// The entries of the store file at path, in its order, as "KIND KEY VALUE" lines; false with a reason
// (naming the file) when it is not a whole store: no header, cut short, a CRC or count that differs, a
// malformed entry.
bool ReadPrefsStore(const std::string& path, std::vector<std::string>& entries, std::string& error);
// Writes a store file at path holding the entries given in that form, in that order, with its end line;
// false with a reason: "N: ..." for the Nth entry, malformed, or the path when it cannot be written.
bool WritePrefsStore(const std::string& path, const std::vector<std::string>& entries, std::string& error);
