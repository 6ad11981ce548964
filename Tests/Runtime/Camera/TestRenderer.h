#pragma once

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"

#include <functional>

#include <vector>

// A renderer for tests: state set directly, bounds given in world space, a
// count of its refreshes and notifications and optional handlers for them.
// Like a renderer component it leaves the scene it is registered in when
// destroyed.
class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(const AABB& bounds = AABB{{0, 0, 0}, {1, 1, 1}}, uint32_t layer = 0)
        : BaseRenderer(kRendererDefault), m_Layer(layer), m_Bounds(bounds)
    {
    }
    ~TestRenderer() override
    {
        if (scene && GetSceneHandle() >= 0)
            scene->RemoveRenderer(GetSceneHandle());
    }

    // Registers in the scene, which this renderer then leaves when destroyed.
    int32_t Register(RendererScene& target)
    {
        scene = &target;
        return target.AddRenderer(*this);
    }

    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
    PPtr<Orvel::Material> GetMaterial(int32_t index) const override
    {
        return PPtr<Orvel::Material>(m_Materials[index]);
    }
    int32_t GetSubsetIndex(int32_t index) const override { return index + m_SubsetOffset; }
    void UpdateTransformInfo() override
    {
        ++updates;
        m_WorldMatrix.SetTranslate(m_Bounds.m_Center);
        m_LocalBounds = AABB{{0, 0, 0}, m_Bounds.m_Extent};
        m_WorldBounds = m_Bounds;
    }
    void RendererBecameVisible() override
    {
        ++becameVisible;
        BaseRenderer::RendererBecameVisible();
        if (onBecameVisible)
            onBecameVisible(*this);
    }
    void RendererBecameInvisible() override
    {
        ++becameInvisible;
        BaseRenderer::RendererBecameInvisible();
        if (onBecameInvisible)
            onBecameInvisible(*this);
    }

    // Moves the renderer: the next reader refreshes it. Like a renderer
    // component it marks its scene node, whose copy culling reads.
    void SetBounds(const AABB& bounds)
    {
        m_Bounds = bounds;
        SetTransformDirty();
        if (scene && GetSceneHandle() >= 0)
            scene->SetDirty(GetSceneHandle());
    }
    void SetLayer(uint32_t layer) { m_Layer = layer; }
    void SetMaterials(std::vector<int32_t> instanceIDs) { m_Materials = std::move(instanceIDs); }
    void SetSubsetOffset(int32_t offset) { m_SubsetOffset = offset; }

    RendererScene* scene = nullptr;
    std::function<void(TestRenderer&)> onBecameVisible;
    std::function<void(TestRenderer&)> onBecameInvisible;
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;

private:
    uint32_t m_Layer;
    AABB m_Bounds;
    std::vector<int32_t> m_Materials;
    int32_t m_SubsetOffset = 0;
};
