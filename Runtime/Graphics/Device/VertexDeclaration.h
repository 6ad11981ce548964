#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstring>
#include <map>

// A vertex layout as a back end keeps it; made and owned by the back end's
// declaration cache.
class VertexDeclaration
{
public:
    VertexDeclaration() = default;
    virtual ~VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
};

// One declaration per channel layout, compared as bytes (reserved bytes
// included). A back end supplies how declarations are made and destroyed.
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    // A derived cache clears itself: only it can destroy its declarations.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // The declaration of the layout, made on first request.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    // Destroys every declaration.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    struct LayoutBytes
    {
        VertexChannelsLayout layout;
        bool operator<(const LayoutBytes& other) const
        {
            return std::memcmp(&layout, &other.layout, sizeof(layout)) < 0;
        }
    };
    std::map<LayoutBytes, VertexDeclaration*> m_Declarations;
};
