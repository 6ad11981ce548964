/*
 * Creates and destroys the declaration cache's proxies under kMemGfxThread; the layout is ignored
 * here because a new proxy starts without a back-end object.
 */
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"

#include "Runtime/Core/Memory/MemoryManager.h"

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache()
{
    Clear();
}

VertexDeclaration*
ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& /*layout*/)
{
    return OrvelNew<ThreadedVertexDeclaration>(kMemGfxThread);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    OrvelDelete(declaration, kMemGfxThread);
}
