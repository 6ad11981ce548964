#include "Runtime/Graphics/Device/ShaderChannelName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ShaderChannelName, NamesMapToChannelsWhateverTheirAsciiCase)
{
    struct Case
    {
        std::string name;
        int32_t channel;
    };
    const Case cases[] = {
        {"VERTEX", 0},
        {"vertex", 0},
        {"Normal", 1},
        {"cOlOr", 2},
        {"texcoord", 3},
        {"TexCoord1", 4},
        {"TEXCOORD2", 5},
        {"texcoord3", 6},
        {"Tangent", 7},
        // Not channel names: near misses, other lengths, no name at all.
        {"", -1},
        {"TEXCOORD0", -1},
        {"TEXCOORD4", -1},
        {"TEX", -1},
        {"TANGENTS", -1},
        {"COLOR ", -1},
        {" COLOR", -1},
        {"POSITION", -1},
        {"COLOUR", -1},
        // Other bytes compare as they are: UTF-8, an embedded NUL.
        {"v\xc3\xa9rtex", -1},
        {std::string("COLOR\0", 6), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShaderChannelFromName(c.name), c.channel) << '"' << c.name << '"';
}
} // namespace
