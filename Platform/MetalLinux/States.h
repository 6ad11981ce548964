/*
 * Holds the states that draws and texture reads are set up from: each object copies or takes over
 * a descriptor's values once and hands them out only by const reference. The pipeline state also
 * keeps its two functions alive and works out a mask of its vertex attributes while it is being
 * built, so later readers need not scan the descriptor.
 */
#pragma once

#include "Platform/MetalLinux/Descriptors.h"

namespace mtl
{
// Immutable states made by the device from a descriptor's values.

class RenderPipelineState : public Object
{
public:
    RenderPipelineState(RenderPipelineValues values, Ref<Function> vertex, Ref<Function> fragment)
        : m_Values(std::move(values)), m_Vertex(std::move(vertex)), m_Fragment(std::move(fragment))
    {
        // The arguments have been moved from by now, so the body reads the members instead.
        SetLabel(m_Values.label);
        // Attributes 0 and 2 with a format give the mask 0b101, which is 5.
        for (uint32_t i = 0; i < kMaxVertexAttributes && m_Values.hasVertexDescriptor; ++i)
            if (m_Values.vertexDescriptor.attributes[i].format != kVertexFormatInvalid)
                m_VertexAttributes |= 1u << i;
    }
    const RenderPipelineValues& Values() const { return m_Values; }
    // The attributes of the vertex descriptor that have a format (none without a descriptor).
    uint32_t VertexAttributeMask() const { return m_VertexAttributes; }
    // The pointer is borrowed: it stays good as long as this state holds its Ref.
    const Function* VertexFunction() const { return m_Vertex.Get(); }
    const Function* FragmentFunction() const { return m_Fragment.Get(); }

private:
    RenderPipelineValues m_Values;
    Ref<Function> m_Vertex;
    Ref<Function> m_Fragment;
    uint32_t m_VertexAttributes = 0;
};

class DepthStencilState : public Object
{
public:
    explicit DepthStencilState(const DepthStencilValues& values) : m_Values(values) {}
    const DepthStencilValues& Values() const { return m_Values; }

private:
    DepthStencilValues m_Values;
};

class SamplerState : public Object
{
public:
    explicit SamplerState(const SamplerValues& values) : m_Values(values) {}
    const SamplerValues& Values() const { return m_Values; }

private:
    SamplerValues m_Values;
};
} // namespace mtl
