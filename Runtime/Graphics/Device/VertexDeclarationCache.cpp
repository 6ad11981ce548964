/*
 * Keeps declarations by layout, using the two supplied functions to make and destroy them.
 */
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

#include <utility>

VertexDeclarationCache::VertexDeclarationCache(CreateFunction create, DestroyFunction destroy)
    : m_Create(std::move(create)), m_Destroy(std::move(destroy))
{
}

VertexDeclarationCache::~VertexDeclarationCache()
{
    Clear();
}

VertexDeclaration* VertexDeclarationCache::Get(const VertexChannelsLayout& layout)
{
    // The key found is not less than the layout; if the layout is not less than it either, they
    // are equal. Otherwise the position serves as the insertion hint.
    const auto at = m_Declarations.lower_bound(layout);
    if (at != m_Declarations.end() && !m_Declarations.key_comp()(layout, at->first))
        return at->second;
    VertexDeclaration* declaration = m_Create(layout);
    if (declaration)
        m_Declarations.emplace_hint(at, layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (const auto& [layout, declaration] : m_Declarations)
        m_Destroy(declaration);
    m_Declarations.clear();
}
