#pragma once

#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vesperine
{
class RuntimeShader;
}

// Shaders with the keyword variants known to be needed, so their GPU
// programs can be made before the first frame that draws with them instead
// of stalling it. Warming up applies each variant's pass once and draws an
// invisible triangle with it, inside a frame it opens when none is open.
class ShaderVariantCollection
{
public:
    struct Variant
    {
        ShaderKeywordSet keywords;
        // The light mode of the pass to warm up (0 to 11).
        int32_t passType = 0;
    };

    // A null shader stands for one that does not resolve: its variants are skipped.
    void AddVariant(const Vesperine::RuntimeShader* shader, const Variant& variant);
    int32_t GetVariantCount() const { return m_VariantCount; }
    bool IsWarmedUp() const { return m_WarmedUp; }

    // Does the work once; later calls return at once. Nothing is drawn on a
    // device without a renderer or without a dynamic vertex buffer chunk.
    void WarmUp();

private:
    std::vector<std::pair<const Vesperine::RuntimeShader*, std::vector<Variant>>> m_Shaders;
    int32_t m_VariantCount = 0;
    bool m_WarmedUp = false;
};
