#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>

class VertexDeclaration;

// Channel layouts ordered as their 32 bytes compare.
struct VertexChannelsLayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
    }
};

// The back ends' cache of vertex declarations by complete channel layout: a
// layout seen before answers the very declaration made for it; a new one is
// made by the back end's create function. Clear (and destruction) hands
// every declaration to the destroy function. Used by the thread driving the
// back end.
class VertexDeclarationCache
{
public:
    using CreateFunction = std::function<VertexDeclaration*(const VertexChannelsLayout&)>;
    using DestroyFunction = std::function<void(VertexDeclaration*)>;

    VertexDeclarationCache(CreateFunction create, DestroyFunction destroy);
    ~VertexDeclarationCache();
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // Null when the back end could not make one; that is not kept, so the
    // next request for the layout asks the back end again.
    VertexDeclaration* Get(const VertexChannelsLayout& layout);
    void Clear();
    size_t Size() const { return m_Declarations.size(); }

private:
    CreateFunction m_Create;
    DestroyFunction m_Destroy;
    std::map<VertexChannelsLayout, VertexDeclaration*, VertexChannelsLayoutLess> m_Declarations;
};
