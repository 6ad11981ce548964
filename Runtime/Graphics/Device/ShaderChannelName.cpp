/*
 * Looks a name up in a fixed table, ignoring ASCII case, and returns its position there.
 */
#include "Runtime/Graphics/Device/ShaderChannelName.h"

#include <cstddef>

namespace
{
// The position is the returned channel number, so the order must stay.
constexpr std::string_view kChannelNames[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                              "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

// Only a to z change: other bytes, UTF-8 included, compare as they are.
char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool EqualsUpperCased(std::string_view name, std::string_view upper)
{
    // Equal lengths keep "TEXCOORD" from matching "TEXCOORD1" and the index below within both
    // strings.
    if (name.size() != upper.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (ToUpperAscii(name[i]) != upper[i])
            return false;
    return true;
}
} // namespace

int32_t GetShaderChannelFromName(std::string_view name)
{
    for (size_t i = 0; i < std::size(kChannelNames); ++i)
        if (EqualsUpperCased(name, kChannelNames[i]))
            return int32_t(i);
    return -1;
}
