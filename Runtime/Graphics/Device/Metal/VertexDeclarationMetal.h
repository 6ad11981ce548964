#pragma once

#include "Runtime/Graphics/Device/VertexDeclaration.h"

// The Metal device's vertex declaration: the channel layout it was made for
// (the pipeline key reads it); one per distinct layout.
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsLayout& layout) : channels(layout) {}
    const VertexChannelsLayout channels;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

private:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        return new VertexDeclarationMetal(layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};
