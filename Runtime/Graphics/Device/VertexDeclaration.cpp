/*
 * Looks declarations up by layout and makes missing ones through the derived class.
 */
#include "Runtime/Graphics/Device/VertexDeclaration.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    const LayoutBytes key{layout};
    const auto found = m_Declarations.find(key);
    if (found != m_Declarations.end())
        return found->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    // A null result is stored too, so later requests for that layout return null without another
    // attempt.
    m_Declarations.emplace(key, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& [key, declaration] : m_Declarations)
        DestroyVertexDeclaration(declaration);
    m_Declarations.clear();
}
