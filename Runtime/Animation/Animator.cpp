#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/HumanNameLists.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

Animator::Animator(int32_t label, CreationMode mode) : DirectorPlayer(label, mode)
{
}

Animator::~Animator() = default;

void Animator::PrepareForDestroy()
{
    ClearBindings();
    m_AvatarNode.Clear();
    RemoveRendererListeners();
    DirectorPlayer::PrepareForDestroy();
}

void Animator::AfterLoad(int32_t mode)
{
    DirectorPlayer::AfterLoad(mode);
    m_RootPlayable = nullptr;
    Rebind();
    CollectRenderers();
}

void Animator::Reset()
{
    DirectorPlayer::Reset();
    m_CullingMode = kAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::Deactivate(int32_t mode)
{
    DirectorPlayer::Deactivate(mode);
    ClearBindings();
    RemoveRendererListeners();
}

void Animator::AddToManager()
{
    // The controller's own playable joins the director when the controller playable exists; a graph a
    // script binds is played by that script.
}

void Animator::RemoveFromManager()
{
    Stop();
}

namespace
{
// The per-frame preparation of every animator of a phase: the graph's root becomes the animator's root
// playable and what was cleared is bound again. Animators that are not ready are left out of the rest.
void AnimatorPrePass(const DirectorBatchEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* animator = static_cast<Animator*>(entries[i].player);
        animator->SetRootPlayable(entries[i].root);
        animator->PrepareForUpdate();
    }
}

void AnimatorPostPass(const DirectorBatchEntry*, size_t)
{
}
} // namespace

void Animator::GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back(DirectorBatchCallbackRequest{&AnimatorPrePass, physics ? 0 : 3});
    callbacks.push_back(DirectorBatchCallbackRequest{&AnimatorPostPass, physics ? 1 : 4});
}

void Animator::SetPreparePhase()
{
    if (m_Graph != nullptr && m_Graph->registered == 0)
        m_Graph->preparePhase = m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3;
}

int32_t Animator::SetTrigger(int32_t)
{
    // Parameters live in the controller playables of the root's graph; none can be found without a root.
    return kNoControllerPlayable;
}

int32_t Animator::ResetTrigger(int32_t)
{
    return kNoControllerPlayable;
}

bool Animator::GetCurrentAnimatorStateInfo(int32_t, OrvelEngine::ManagedAnimatorStateInfo&)
{
    return false;
}

void Animator::Play(int32_t, int32_t, float)
{
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return ObjectCast<RuntimeAnimatorController>(
        GetInstanceIDMap()->FindObject(m_Controller.GetInstanceID()));
}

void Animator::ReportParameterError(int32_t status, const char* name) const
{
    const char* format = status == kParameterControlledByCurve ? "Parameter '%s' is controlled by a curve."
                         : status == kParameterMissing         ? "Parameter '%s' does not exist."
                         : status == kParameterTypeMismatch    ? "Parameter type '%s' does not match."
                                                               : nullptr;
    if (format == nullptr)
        return;
    std::string message(format);
    message.replace(message.find("%s"), 2, name != nullptr ? name : "");
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
}

void Animator::Update(float)
{
    PrepareForUpdate();
}

bool Animator::PrepareForUpdate()
{
    if (!IsReady())
        Rebind();
    return IsReady();
}

void Animator::Rebind()
{
    if (!IsOwnerActive())
        return;
    ClearBindings();
    auto* avatar =
        ObjectCast<Avatar>(DereferenceInstanceIDOfClass(m_Avatar.GetInstanceID(), Avatar::kClassID));
    if (avatar != nullptr)
    {
        m_AvatarConstant = avatar->GetAsset();
        m_AvatarNode.SetTarget(avatar->GetUserList());
    }
    if (m_AvatarConstant == nullptr)
    {
        m_OwnedAvatarConstant = trovant::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                              trovant::math::xform(), m_AvatarAllocator);
        m_AvatarConstant = m_OwnedAvatarConstant;
    }
    const trovant::AvatarConstant& constant = *m_AvatarConstant;
    m_AvatarMemory = trovant::CreateAvatarMemory(constant, m_AvatarAllocator);
    m_AvatarInput = trovant::CreateAvatarInput(constant, m_AvatarAllocator);
    m_AvatarOutput = trovant::CreateAvatarOutput(constant, m_AvatarAllocator);
    m_AvatarWorkspace = trovant::CreateAvatarWorkspace(constant, m_HasTransformHierarchy, m_ApplyRootMotion,
                                                       m_AvatarAllocator);
    m_AvatarBindings = CreateAvatarBindings(FindAvatarRoot(), constant, m_AvatarAllocator);
    m_Bound = true;
    OnTransformChanged(1 | 2 | 8);
}

Transform& Animator::FindAvatarRoot() const
{
    auto* avatar =
        ObjectCast<Avatar>(DereferenceInstanceIDOfClass(m_Avatar.GetInstanceID(), Avatar::kClassID));
    return ::FindAvatarRoot(*GetGameObject()->GetTransform(),
                            avatar != nullptr ? avatar->GetAsset() : nullptr, m_HasTransformHierarchy);
}

void Animator::OnTransformChanged(int32_t mask)
{
    if (!m_Bound || !IsAttached())
        return;
    Transform* transform = GetGameObject()->GetTransform();
    if (transform == nullptr)
        return;
    trovant::math::xform& x = m_AvatarMemory->m_AvatarX;
    constexpr int32_t kPosition = 1, kRotation = 2, kScale = 8;
    if ((mask & (kPosition | kRotation)) == (kPosition | kRotation))
    {
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        x.t = trovant::math::float4(p.x, p.y, p.z, 0.0f);
        x.q = trovant::math::float4(q.x, q.y, q.z, q.w);
    }
    else if ((mask & kPosition) != 0)
    {
        const Vector3f p = transform->GetPosition();
        x.t = trovant::math::float4(p.x, p.y, p.z, 0.0f);
    }
    else if ((mask & kRotation) != 0)
    {
        const Quaternionf q = transform->GetRotation();
        x.q = trovant::math::float4(q.x, q.y, q.z, q.w);
    }
    if ((mask & kScale) != 0)
    {
        const Vector3f s = transform->GetWorldScaleLossy();
        x.s = trovant::math::float4(s.x, s.y, s.z, 1.0f);
    }
}

void Animator::ClearBindings()
{
    // Skinned renderers reading this animator's pose forget it before the pose goes.
    Object::SendEvent(this, kObjectAnimatorClearEvent);
    DestroyAvatarSet();
    m_AvatarNode.Clear();
    m_Bound = false;
}

void Animator::DestroyAvatarSet()
{
    trovant::DestroyAvatarConstant(m_OwnedAvatarConstant, m_AvatarAllocator);
    trovant::DestroyAvatarInput(m_AvatarInput, m_AvatarAllocator);
    trovant::DestroyAvatarWorkspace(m_AvatarWorkspace, m_AvatarAllocator);
    trovant::DestroyAvatarMemory(m_AvatarMemory, m_AvatarAllocator);
    trovant::DestroyAvatarOutput(m_AvatarOutput, m_AvatarAllocator);
    DestroyAvatarBindings(m_AvatarBindings);
    m_OwnedAvatarConstant = nullptr;
    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarBindings = nullptr;
}

bool Animator::IsOwnerActive() const
{
    return IsAttached() && GetGameObject()->IsActiveInHierarchy();
}

void Animator::CollectRenderers()
{
    if (!IsOwnerActive())
        return;
    RemoveRendererListeners();
    if (m_CullingMode == kAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    std::vector<Transform*> pending;
    if (Transform* root = GetGameObject()->GetTransform())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Orvel::GameObject* owner = transform->GetGameObject())
            if (auto* renderer = ObjectCast<Renderer>(owner->FindComponentOfClass(Renderer::kClassID)))
            {
                m_Renderers.push_back(renderer->GetInstanceID());
                Object::AddEventListener(renderer, &Animator::OnRendererEvent, this);
            }
        // Children in order, depth first.
        for (size_t c = transform->GetChildrenCount(); c > 0; --c)
            pending.push_back(&transform->GetChild(c - 1));
    }
    // With renderers the visibility follows their events; without, nothing will ever be seen.
    if (m_Renderers.empty())
        m_Visible = AnyRendererVisible();
}

bool Animator::AnyRendererVisible() const
{
    for (int32_t instanceID : m_Renderers)
        if (auto* renderer = ObjectCast<Renderer>(GetInstanceIDMap()->FindObject(instanceID)))
            if (renderer->IsVisible())
                return true;
    return false;
}

void Animator::RemoveRendererListeners()
{
    for (int32_t instanceID : m_Renderers)
        if (Object* renderer = GetInstanceIDMap()->FindObject(instanceID))
            Object::RemoveEventListener(renderer, &Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animator::OnRendererEvent(void* userData, Object* sender, int32_t eventCode)
{
    Animator& self = *static_cast<Animator*>(userData);
    switch (eventCode)
    {
    case kObjectBecameVisibleEvent:
        self.SetVisible(true);
        break;
    case kObjectBecameInvisibleEvent:
        self.SetVisible(self.AnyRendererVisible());
        break;
    case kObjectWillDestroyEvent:
    {
        auto found = std::find(self.m_Renderers.begin(), self.m_Renderers.end(), sender->GetInstanceID());
        if (found != self.m_Renderers.end())
        {
            *found = self.m_Renderers.back();
            self.m_Renderers.pop_back();
        }
        self.SetVisible(self.AnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::OnAssetChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void Animator::OnTransformChangedMessage(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
}

void Animator::OnDidAddComponent(Object* receiver, int32_t, const MessageData& data)
{
    const auto* component = static_cast<const Object*>(data.GetPointer());
    if (component != nullptr && component->IsDerivedFrom(Renderer::kClassID))
        static_cast<Animator*>(receiver)->CollectRenderers();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
// A script's native object that is not an animator gets the answers of an animator without a controller.
Animator* AnimatorOf(Object& object)
{
    return ObjectCast<Animator>(&object);
}

const AnimatorScriptCalls& Fallback()
{
    return GetDefaultAnimatorScriptCalls();
}

const AnimatorScriptCalls kAnimatorCalls{
    [](Object& object, int32_t hash)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->SetTrigger(hash) : Fallback().setTrigger(object, hash);
    },
    [](Object& object, int32_t hash)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->ResetTrigger(hash) : Fallback().resetTrigger(object, hash);
    },
    [](Object& object, int32_t layer, OrvelEngine::ManagedAnimatorStateInfo& info)
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->GetCurrentAnimatorStateInfo(layer, info)
                                   : Fallback().getCurrentStateInfo(object, layer, info);
    },
    [](Object& object, int32_t layer, int32_t hash, float time)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->Play(layer, hash, time);
    },
    [](Object& object) -> Object*
    {
        Animator* animator = AnimatorOf(object);
        return animator != nullptr ? animator->GetRuntimeAnimatorController() : nullptr;
    },
    [](Object& object, float deltaTime)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->Update(deltaTime);
    },
    [](Object& object, int32_t status, const char* name)
    {
        if (Animator* animator = AnimatorOf(object))
            animator->ReportParameterError(status, name);
        else
            Fallback().reportParameterError(object, status, name);
    },
};
} // namespace

void RegisterClass_Animator()
{
    if (Object::ClassIDToClassInfo(DirectorPlayer::kClassID) == nullptr)
        RegisterClass_DirectorPlayer();
    Object::RegisterClass(Animator::kClassID, DirectorPlayer::kClassID, "Animator", sizeof(Animator),
                          &ProduceObject<Animator>, false);
}

void InitializeAnimatorClass()
{
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyAnimatorController, &Animator::OnAssetChanged,
                                0);
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyMotion, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidDeleteMotion, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidModifyAvatar, &Animator::OnAssetChanged, 0);
    RegisterClassMessageHandler(Animator::kClassID, kDidAddComponent, &Animator::OnDidAddComponent, 0);
    RegisterClassMessageHandler(Animator::kClassID, kTransformChanged, &Animator::OnTransformChangedMessage,
                                0);
    trovant::InitializeHumanoidAttributes();
    BuildHumanNameLists();
    SetAnimatorScriptCalls(&kAnimatorCalls);
}

void CleanupAnimatorClass()
{
    SetAnimatorScriptCalls(nullptr);
    FreeHumanNameLists();
}
