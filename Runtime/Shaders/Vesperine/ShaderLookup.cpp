/*
 * Resolves shader names through one shared, borrowed lookup pointer and notes each shader found
 * once in the caller's list.
 */
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"

#include <algorithm>

namespace Vesperine
{
namespace
{
constinit ShaderNameLookup* s_Lookup = nullptr;
}

void SetShaderNameLookup(ShaderNameLookup* lookup)
{
    s_Lookup = lookup;
}

bool FindShaderForParser(const std::string& name, std::vector<int32_t>* referenced, FoundShader& found)
{
    // Reset first, so nothing from an earlier call survives when no lookup is installed.
    found = FoundShader();
    if (s_Lookup == nullptr || !s_Lookup->FindShader(name, found))
        return false;
    if (referenced != nullptr &&
        std::find(referenced->begin(), referenced->end(), found.instanceID) == referenced->end())
        referenced->push_back(found.instanceID);
    return true;
}
} // namespace Vesperine
