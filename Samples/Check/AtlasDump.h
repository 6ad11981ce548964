#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// The sprite records of the atlases a bundle holds, as `orvel-data dump`
// prints them: per sprite its rectangle in the packed texture (pixels, y from
// the top), its border and the transparent margins trimming cut off (left,
// bottom, right, top), each in source pixels. Read without the widget kit.
struct AtlasRecord
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::array<int32_t, 4> border{};
    std::array<int32_t, 4> padding{};
};

// The records by sprite name; false with "file:line: message" when the dump
// cannot be read or holds a negative size, or a name twice.
bool ReadAtlasDump(const std::string& path, std::map<std::string, AtlasRecord>& records, std::string& error);
