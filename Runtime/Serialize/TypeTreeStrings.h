#pragma once

// The common-string table as type trees see it: names that are common
// strings are stored as 0x80000000 | their offset from the table's start.
const char* GetCommonStringsBegin();
const char* GetCommonStringsEnd();
// The common string equal to text (or text itself when it points into the table), else null.
const char* FindCommonString(const char* text);
