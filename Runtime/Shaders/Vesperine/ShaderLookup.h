#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vesperine
{
class RuntimeShader;

// A shader found by name for a fallback, a dependency or a pass by name: the
// asset's instance identifier and its runtime form (null when the shader
// exists but has none, because it failed to load or is still loading).
struct FoundShader
{
    int32_t instanceID = 0;
    const RuntimeShader* runtime = nullptr;
};

// Where shader names are resolved. The layer that keeps shader assets by
// name installs one at start-up; with none installed no name is found.
class ShaderNameLookup
{
public:
    virtual ~ShaderNameLookup() = default;
    // False when no shader has that name.
    virtual bool FindShader(const std::string& name, FoundShader& found) = 0;
};

// Null uninstalls. The caller keeps the lookup alive while installed.
void SetShaderNameLookup(ShaderNameLookup* lookup);

// Looks a name up through the installed lookup; a shader found is appended to
// referenced (when given) unless listed there already.
bool FindShaderForParser(const std::string& name, std::vector<int32_t>* referenced, FoundShader& found);
} // namespace Vesperine
