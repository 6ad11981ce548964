#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Scene/Transform.h"

// A renderer component for tests (class 211, registered by the test program
// only): a box of the given half size around its transform's position, in
// its game object's layer. Like a renderer component it is in the renderer
// scene while enabled on an active game object, tells the scene whether its
// game object takes "OnWillRenderObject", and answers the scene's
// notifications with "OnBecameVisible" and "OnBecameInvisible".
class TestRendererComponent : public Behaviour, public BaseRenderer
{
public:
    static constexpr int32_t kClassID = 211;

    TestRendererComponent(int32_t label, CreationMode mode)
        : Behaviour(label, mode), BaseRenderer(kRendererDefault)
    {
    }
    // Destroyed without being deactivated first (a fixture's tear-down), it
    // still leaves the scene.
    ~TestRendererComponent() override { TestRendererComponent::RemoveFromManager(); }
    int32_t GetClassID() const override { return kClassID; }

    void AddToManager() override
    {
        const int32_t handle = GetRendererScene().AddRenderer(*this);
        if (handle >= 0)
            GetRendererScene().GetNode(handle).wantsRenderNotification =
                GetGameObject()->HasMessageReceiver(kWillRenderObject) ? 1 : 0;
    }
    void RemoveFromManager() override
    {
        if (GetSceneHandle() >= 0)
            GetRendererScene().RemoveRenderer(GetSceneHandle());
        SetSceneHandle(-1);
    }

    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return IsAttached() ? GetGameObject()->GetLayer() : 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return PPtr<Orvel::Material>(); }
    void UpdateTransformInfo() override
    {
        const Vector3f position = IsAttached() ? GetGameObject()->GetTransform()->GetPosition() : Vector3f();
        m_WorldMatrix.SetTranslate(position);
        m_LocalBounds = AABB{Vector3f(), m_HalfSize};
        m_WorldBounds = AABB{position, m_HalfSize};
    }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        GetGameObject()->SendNativeMessage(kBecameVisible, MessageData());
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        GetGameObject()->SendNativeMessage(kBecameInvisible, MessageData());
    }

    // Moves the renderer: the scene and culling refresh it on their next read.
    void MoveTo(const Vector3f& position)
    {
        GetGameObject()->GetTransform()->SetPosition(position);
        SetTransformDirty();
        if (GetSceneHandle() >= 0)
            GetRendererScene().SetDirty(GetSceneHandle());
    }

private:
    Vector3f m_HalfSize{0.5f, 0.5f, 0.5f};
};

inline void RegisterTestRendererComponent()
{
    Object::RegisterClass(TestRendererComponent::kClassID, Behaviour::kClassID, "TestRendererComponent",
                          sizeof(TestRendererComponent), &ProduceObject<TestRendererComponent>, false);
}
