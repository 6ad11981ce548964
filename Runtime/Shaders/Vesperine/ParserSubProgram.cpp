/*
 * Maps vertex channel names to source numbers and decides which source may feed which shader
 * input, from fixed tables and without shared state.
 */
#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"

namespace Vesperine
{
int ChannelSourceFromName(const std::string& name)
{
    static const char* const kSources[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                           "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    std::string upper = name;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (int i = 0; i < 8; ++i)
    {
        if (upper == kSources[i])
            return i;
    }
    return -1;
}

bool IsValidChannelBinding(int source, int target)
{
    if (source < 0 || source > 7)
        return false;
    // Tested before the per-source rules, so every valid source, the position included, may feed
    // 12 to 27. Source 0 with target 1 gets past this and is refused below.
    if (target >= 12 && target <= 27)
        return true;
    if (source == 0)
        return target == 0;
    if (source == 1)
        return target == 2;
    if (source == 2)
        return target == 1;
    return target >= 3 && target <= 11;
}
} // namespace Vesperine
