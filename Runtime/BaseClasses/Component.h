#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <type_traits>

namespace Orvel
{
class GameObject;

// The base of everything attached to a game object: knows its one owner
// (null while detached) and hears about activation, destruction and the
// owner's combined message interest.
class Component : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 2;

    Component(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    ~Component() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Re-attaches a component its owner does not list.
    void CheckConsistency() override;
    // The owner's name, else the class name.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The bits this component wants in its game object's interest mask.
    virtual uint32_t GetMessageInterestFlags() const { return 0; }
    virtual void OnMessageInterestFlagsChanged(uint32_t /*mask*/) {}
    // The owner is about to be destroyed.
    virtual void WillDestroy() {}
    // The owner stops being active in the hierarchy (mode 2: because it is destroyed).
    virtual void Deactivate(int32_t /*mode*/) {}

    GameObject* GetGameObject() const { return m_GameObject; }
    GameObject& GetGameObjectRef() const { return *m_GameObject; }
    bool IsAttached() const { return m_GameObject != nullptr; }
    void SetGameObjectInternal(GameObject* owner) { m_GameObject = owner; }

    // To every component of the owner; nothing when detached.
    void SendNativeMessage(const MessageDescriptor& message, const MessageData& data);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    GameObject* m_GameObject = nullptr;
};

void RegisterClass_Component();
} // namespace Orvel

// Transfers an object pointer as a persistent pointer of type PPtr<Target>.
// Reading passes (and a remap that answers a new ID) resolve the stored ID at
// once, loading the target when it is not in memory; a target that is not a
// Target object reads as null.
template <typename Target, typename TransferFunction>
void TransferObjectPointer(Target*& pointer, TransferFunction& transfer, const char* name, uint32_t metaFlags)
{
    const int32_t before = pointer != nullptr ? pointer->GetInstanceID() : 0;
    PPtr<Target> reference(before);
    transfer.Transfer(reference, name, metaFlags);
    if (reference.GetInstanceID() == before)
        return;
    bool onLoadingThread = false;
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
        onLoadingThread = (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
    Object* object = ResolveInstanceIDDuringLoad(reference.GetInstanceID(), onLoadingThread);
    pointer = ObjectCast<Target>(object);
}

template <typename TransferFunction> void Orvel::Component::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetOptions() & kIgnoreHierarchyLinks) == 0)
        TransferObjectPointer(m_GameObject, transfer, "m_GameObject", 0x10041);
}
