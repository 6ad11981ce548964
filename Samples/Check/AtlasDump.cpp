/*
 * Reads a bundle's text dump line by line and gathers each sprite's rectangle, border and padding
 * into a map keyed by sprite name. A sprite list's header opens a list, a name field there starts
 * a record, and the number fields after it fill that record through Slot. The first repeated name
 * or bad number ends the reading; records gathered until then stay in the caller's map.
 */
#include "Samples/Check/AtlasDump.h"

#include <fstream>
#include <vector>

namespace
{
// "      name (kind) = value" as the field's name and its value's text.
bool SplitField(const std::string& line, std::string& name, std::string& value)
{
    // For "      x (int) = 12" start is 6, kind 7 and equals 12, so the name is "x" and the value,
    // four characters past equals, is "12".
    const size_t start = line.find_first_not_of(' ');
    const size_t kind = line.find(" (");
    const size_t equals = line.find(") = ");
    if (start == std::string::npos || kind == std::string::npos || equals == std::string::npos ||
        kind < start)
        return false;
    name = line.substr(start, kind - start);
    value = line.substr(equals + 4);
    return true;
}

// Where each record field lands: its rectangle, then border and padding as left, bottom, right, top.
int32_t* Slot(AtlasRecord& r, const std::string& name)
{
    // The two tables run in step: a name's index here is its field's index in slots.
    static const std::vector<std::string> kNames = {
        "x",           "y",         "width",       "height",        "borderLeft",   "borderBottom",
        "borderRight", "borderTop", "paddingLeft", "paddingBottom", "paddingRight", "paddingTop"};
    int32_t* slots[] = {&r.x,          &r.y,          &r.width,      &r.height,
                        &r.border[0],  &r.border[1],  &r.border[2],  &r.border[3],
                        &r.padding[0], &r.padding[1], &r.padding[2], &r.padding[3]};
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return slots[i];
    return nullptr;
}
} // namespace

bool ReadAtlasDump(const std::string& path, std::map<std::string, AtlasRecord>& records, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    // A record starts at a sprite list's entry, "data (Generic Mono)", and its name comes first.
    bool inList = false;
    AtlasRecord* current = nullptr;
    std::string line, name, value;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (line.find("sprites (UISpriteData) [") != std::string::npos)
        {
            inList = true;
            current = nullptr;
            continue;
        }
        // The list's entries are indented further than the atlas's own fields.
        if (line.find_first_not_of(' ') <= 2)
            inList = false;
        if (!inList || !SplitField(line, name, value))
            continue;
        if (name == "name")
        {
            // Takes off the quotes around the name.
            const std::string sprite = value.size() >= 2 ? value.substr(1, value.size() - 2) : value;
            if (!records.emplace(sprite, AtlasRecord{}).second)
            {
                error = path + ":" + std::to_string(number) + ": the sprite \"" + sprite + "\" twice";
                return false;
            }
            // The pointer stays good while later sprites are added, since a std::map does not move
            // its elements.
            current = &records[sprite];
        }
        else if (int32_t* slot = current != nullptr ? Slot(*current, name) : nullptr)
        {
            // Text that is no number, or one too large for an int, becomes -1 and so fails the
            // range test below.
            try
            {
                *slot = std::stoi(value);
            }
            catch (const std::exception&)
            {
                *slot = -1;
            }
            if (*slot < 0 || *slot > 8192)
            {
                error =
                    path + ":" + std::to_string(number) + ": " + name + ": expected 0 to 8192, not " + value;
                return false;
            }
        }
    }
    return true;
}
