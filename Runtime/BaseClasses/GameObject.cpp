#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <cstring>

namespace Orvel
{
namespace
{
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kRectTransformClassID = 224;
constexpr int32_t kIgnoredLoadClassID = 17;
constexpr int32_t kActivationWakeUpMode = 8;
constexpr uint32_t kFailedComponentHideFlags = 61;

ActiveGameObjectLists* s_ActiveLists = nullptr;
const GameObjectHierarchy* s_Hierarchy = nullptr;
uint32_t s_ComponentAdditions = 0;
uint32_t s_ComponentListChanges = 0;

bool IsTransformClass(int32_t classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

GameObject* ParentGameObject(const Component* transform)
{
    return transform != nullptr && s_Hierarchy != nullptr ? s_Hierarchy->parentGameObject(*transform)
                                                          : nullptr;
}

const dynamic_array<int32_t>& ConflictingClasses(int32_t classID)
{
    static const dynamic_array<int32_t> kNone(kMemBaseObject);
    return s_Hierarchy != nullptr ? s_Hierarchy->conflictingClasses(classID) : kNone;
}

void LogGameObjectError(const std::string& message, const Object* context)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError,
              context != nullptr ? context->GetInstanceID() : 0, 0, nullptr);
}

void MergeTransformInto(Component& source, Component& target, bool copyValues)
{
    if (s_Hierarchy != nullptr)
        s_Hierarchy->mergeTransformInto(source, target, copyValues);
}

int32_t InstanceIDOf(const Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}
} // namespace

void ActiveGameObjectList::PushFront(ActiveListNode& node)
{
    node.previous = &m_Head;
    node.next = m_Head.next;
    m_Head.next->previous = &node;
    m_Head.next = &node;
}

void ActiveGameObjectList::Unlink(ActiveListNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.next = node.previous = nullptr;
}

void ActiveGameObjectList::UnlinkAll()
{
    while (!empty())
        Unlink(*m_Head.next);
}

GameObject::GameObject(int32_t label, CreationMode mode) : EditorExtension(label, mode), m_Component(label)
{
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    UnlinkFromActiveList();
}

void GameObject::PrepareForDestroy()
{
    UnlinkFromActiveList();
}

void GameObject::AfterLoad(int32_t)
{
    UpdateMessageInterestFlags();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.AssignText(name, GetMemoryLabel());
}

void GameObject::CopyOwnFieldsFrom(const GameObject& source)
{
    m_Layer = source.m_Layer;
    // Sharing the source's text gives the same name whether or not the texts were equal.
    if (m_Name.c_str() != source.m_Name.c_str())
        m_Name = source.m_Name;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
}

void GameObject::SetHideFlags(uint32_t flags)
{
    Object::SetHideFlags(flags);
    for (const ComponentEntry& entry : m_Component)
    {
        if (entry.component != nullptr)
            entry.component->SetHideFlags(flags);
    }
}

void SetGameObjectHierarchy(const GameObjectHierarchy* hierarchy)
{
    s_Hierarchy = hierarchy;
}

Component* GameObject::GetTransformComponent() const
{
    for (const ComponentEntry& entry : m_Component)
    {
        if (IsTransformClass(entry.classID))
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::GetComponentExactClass(int32_t classID) const
{
    for (const ComponentEntry& entry : m_Component)
    {
        if (entry.classID == classID)
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::FindComponentOfClass(int32_t classID) const
{
    for (const ComponentEntry& entry : m_Component)
    {
        if (IsDerivedFromClassID(entry.classID, classID))
            return entry.component;
    }
    return nullptr;
}

int32_t GameObject::CountComponentsOfClass(int32_t classID) const
{
    int32_t count = 0;
    for (const ComponentEntry& entry : m_Component)
        count += IsDerivedFromClassID(entry.classID, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindComponentOfAnyClass(int32_t classID) const
{
    const dynamic_array<int32_t>& conflicts = ConflictingClasses(classID);
    for (const ComponentEntry& entry : m_Component)
    {
        for (int32_t conflict : conflicts)
        {
            if (IsDerivedFromClassID(entry.classID, conflict))
                return entry.component;
        }
    }
    return nullptr;
}

int32_t GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool GameObject::HasMessageReceiver(const MessageDescriptor& message) const
{
    const MessageDispatchTable* table = GetMessageDispatchTable();
    if (table == nullptr)
        return false;
    for (const ComponentEntry& entry : m_Component)
    {
        if (entry.component != nullptr && table->IsSupported(entry.classID, message.messageIndex) &&
            MessageDispatchTable::CanHandle(table->GetClassHandlers(entry.classID), entry.component, message))
            return true;
    }
    return false;
}

bool GameObject::IsActiveInHierarchy()
{
    if (m_ActiveInHierarchyCache != kActiveUnknown)
        return m_ActiveInHierarchyCache != 0;
    const bool result = m_IsActive != 0 && !IsPersistent();
    m_ActiveInHierarchyCache = result ? 1 : 0;
    GameObject* parent = ParentGameObject(GetTransformComponent());
    if (parent == nullptr)
        return result;
    if (!result)
        return false;
    const bool parentActive = parent->IsActiveInHierarchy();
    m_ActiveInHierarchyCache = parentActive ? 1 : 0;
    return parentActive;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = 1;
    ApplyActivation(0);
}

void GameObject::Deactivate(int32_t mode)
{
    const bool wasActive = IsActiveInHierarchy();
    m_IsActive = 0;
    if (wasActive)
        ApplyActivation(mode);
}

void GameObject::RefreshActivation()
{
    if (m_ActiveInHierarchyCache != kActiveUnknown)
        ApplyActivation(0);
}

void GameObject::ApplyActivation(int32_t mode)
{
    AfterLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursively(mode, queue);
    queue.AfterLoadAll(kActivationWakeUpMode, false);
    queue.Clear();
}

void GameObject::ActivateAwakeRecursively(int32_t mode, AfterLoadQueue& queue)
{
    if (m_ActivationInProgress)
    {
        LogGameObjectError("GameObject is already being activated or deactivated.", this);
        return;
    }
    m_ActivationInProgress = 1;
    bool changed = true;
    bool active;
    if (m_ActiveInHierarchyCache == kActiveUnknown)
        active = IsActiveInHierarchy();
    else
    {
        const bool old = m_ActiveInHierarchyCache != 0;
        m_ActiveInHierarchyCache = kActiveUnknown;
        active = IsActiveInHierarchy();
        changed = old != active;
    }
    const Component* transform = GetTransformComponent();
    if (transform != nullptr && s_Hierarchy != nullptr)
    {
        for (size_t i = 0; i < s_Hierarchy->childCount(*transform); ++i)
        {
            if (GameObject* child = s_Hierarchy->childGameObject(*transform, i))
                child->ActivateAwakeRecursively(mode, queue);
        }
    }
    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(this);
                queue.Add(component);
            }
            else
                component->Deactivate(mode);
        }
        if (active)
            UpdateActiveListMembership();
        else
            UnlinkFromActiveList();
    }
    m_ActivationInProgress = 0;
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        LogGameObjectError(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]", nullptr);
        return;
    }
    m_Layer = layer;
    SendNativeMessage(kLayersChanged, MessageData());
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    UpdateActiveListMembership();
    SendNativeMessage(kLayersChanged, MessageData());
}

void GameObject::AddComponentInternal(Component* component)
{
    ++s_ComponentAdditions;
    ++s_ComponentListChanges;
    m_Component.push_back(ComponentEntry{component->GetCachedClassID(), component});
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    component->AfterLoad(IsActiveInHierarchy() ? kActivationWakeUpMode : 0);
    UpdateMessageInterestFlags();
}

void GameObject::AppendComponentEntry(Component* component)
{
    ++s_ComponentAdditions;
    ++s_ComponentListChanges;
    m_Component.push_back(ComponentEntry{component->GetCachedClassID(), component});
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(size_t index)
{
    if (index >= m_Component.size())
        return;
    Component* component = m_Component[index].component;
    ++s_ComponentListChanges;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetPointer(component, Component::kClassID);
    SendNativeMessage(kDidRemoveComponent, data);
    UpdateMessageInterestFlags();
}

bool GameObject::CheckTransformComponent(bool preferPlainTransform, bool allowFileObjects)
{
    Component* kept = nullptr;
    int count = 0;
    bool mixed = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentEntry entry = m_Component[i];
        if (entry.component == nullptr || !IsTransformClass(entry.classID))
        {
            ++i;
            continue;
        }
        Component* candidate = entry.component;
        ++count;
        if (kept == nullptr)
        {
            kept = candidate;
            ++i;
            continue;
        }
        if (!allowFileObjects && IsPersistent())
            return false;
        if (mixed || candidate->GetCachedClassID() == kept->GetCachedClassID())
        {
            MergeTransformInto(*candidate, *kept, false);
            RemoveComponentAtIndex(i);
            DestroyObjectInstance(candidate);
            continue;
        }
        mixed = true;
        if (kept->GetCachedClassID() == kRectTransformClassID && !preferPlainTransform)
        {
            MergeTransformInto(*candidate, *kept, true);
            RemoveComponentAtIndex(i);
            DestroyObjectInstance(candidate);
            continue;
        }
        MergeTransformInto(*kept, *candidate, true);
        RemoveComponentAtIndex(static_cast<size_t>(GetComponentIndex(kept)));
        DestroyObjectInstance(kept);
        kept = candidate;
    }
    if (kept == nullptr)
    {
        LogGameObjectError("Transform component could not be found on game object. Adding one!", this);
        std::string error;
        kept = s_Hierarchy != nullptr ? s_Hierarchy->addTransform(*this, error) : nullptr;
        if (kept == nullptr || GetComponentIndex(kept) < 0)
            return true;
    }
    const int32_t index = GetComponentIndex(kept);
    if (index > 0)
    {
        const ComponentEntry entry = m_Component[index];
        ++s_ComponentListChanges;
        m_Component.erase(m_Component.begin() + index);
        m_Component.insert(m_Component.begin(), entry);
    }
    return count <= 1;
}

void GameObject::WillDestroy()
{
    m_BeingDestroyed = 1;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->WillDestroy();
    }
}

void GameObject::ComputeMessageInterestFlags()
{
    m_MessageInterestFlags = 0;
    for (const ComponentEntry& entry : m_Component)
    {
        if (entry.component != nullptr)
            m_MessageInterestFlags |= entry.component->GetMessageInterestFlags();
    }
}

void GameObject::UpdateMessageInterestFlags()
{
    const uint32_t old = m_MessageInterestFlags;
    m_MessageInterestFlags = 0;
    if (m_BeingDestroyed)
        return;
    ComputeMessageInterestFlags();
    if (m_MessageInterestFlags == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->OnMessageInterestFlagsChanged(m_MessageInterestFlags);
    }
}

void GameObject::UnlinkFromActiveList()
{
    ActiveGameObjectList::Unlink(m_ActiveListNode);
}

void GameObject::UpdateActiveListMembership()
{
    UnlinkFromActiveList();
    if (s_ActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    (m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged).PushFront(m_ActiveListNode);
}

void GameObject::SendNativeMessage(const MessageDescriptor& message, const MessageData& data)
{
    const MessageDispatchTable* table = GetMessageDispatchTable();
    if (table == nullptr || message.messageIndex < 0)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentEntry entry = m_Component[i];
        if (entry.component != nullptr && table->IsSupported(entry.classID, message.messageIndex))
            MessageDispatchTable::Dispatch(table->GetClassHandlers(entry.classID), entry.component,
                                           message.messageIndex, data);
    }
}

void GameObject::RemoveDuplicateEntries()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t id = InstanceIDOf(m_Component[i].component);
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (InstanceIDOf(m_Component[j].component) != id)
            {
                ++j;
                continue;
            }
            LogGameObjectError(Format("Object %s (named '%s') has multiple entries of the same %s component. "
                                      "Removing it!",
                                      Object::ClassNameOf(this), GetName(),
                                      Object::ClassNameOfID(m_Component[i].classID)),
                               this);
            ++s_ComponentListChanges;
            m_Component.erase(m_Component.begin() + j);
        }
    }
}

void GameObject::RemoveMissingComponents()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentEntry entry = m_Component[i];
        const int32_t id = InstanceIDOf(entry.component);
        if (InstanceIDExists(id))
        {
            ++i;
            continue;
        }
        if (entry.classID == kIgnoredLoadClassID)
            DestroyObjectByInstanceID(id);
        else
            LogGameObjectError(
                Format("Component %s could not be loaded when loading game object. Cleaning up!",
                       Object::ClassNameOfID(entry.classID)),
                this);
        ++s_ComponentListChanges;
        m_Component.erase(m_Component.begin() + i);
    }
}

void GameObject::RepairOwnerLinks()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component == nullptr)
        {
            LogGameObjectError(Format("Failed to load component (%s)! Removing it!",
                                      Object::ClassNameOfID(m_Component[i].classID)),
                               this);
            ++s_ComponentListChanges;
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObject();
        if (owner == nullptr)
        {
            LogGameObjectError(Format("Component (%s) has a broken GameObject reference. Fixing!",
                                      Object::ClassNameOf(component)),
                               this);
            component->SetGameObjectInternal(this);
        }
        else if (owner != this)
        {
            LogGameObjectError(
                Format("Failed to load component (%s)! Removing it!", Object::ClassNameOf(component)), this);
            component->SetHideFlags(kFailedComponentHideFlags);
            ++s_ComponentListChanges;
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }
}

void GameObject::CheckConsistency()
{
    RemoveDuplicateEntries();
    RemoveMissingComponents();
    for (ComponentEntry& entry : m_Component)
    {
        if (entry.component != nullptr)
            entry.classID = entry.component->GetCachedClassID();
    }
    RepairOwnerLinks();
    if (!CheckTransformComponent(false, false))
        LogGameObjectError(
            IsPersistent()
                ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                : "GameObject has multiple Transform components! Merged into single one.",
            this);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GameObject)

void SendNativeMessageToComponent(Object* object, const MessageDescriptor& message, const MessageData& data)
{
    const MessageDispatchTable* table = GetMessageDispatchTable();
    if (object == nullptr || table == nullptr)
        return;
    const int32_t classID = object->GetCachedClassID();
    if (table->IsSupported(classID, message.messageIndex))
        MessageDispatchTable::Dispatch(table->GetClassHandlers(classID), object, message.messageIndex, data);
}

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    return *s_ActiveLists;
}

uint32_t GetComponentAdditionCount()
{
    return s_ComponentAdditions;
}

uint32_t GetComponentListChangeCount()
{
    return s_ComponentListChanges;
}

void NoteComponentListChange()
{
    ++s_ComponentListChanges;
}

bool HasActiveGameObjectLists()
{
    return s_ActiveLists != nullptr;
}

void RegisterClass_GameObject()
{
    if (Object::ClassIDToClassInfo(EditorExtension::kClassID) == nullptr)
        RegisterClass_EditorExtension();
    Object::RegisterClass(GameObject::kClassID, EditorExtension::kClassID, "GameObject", sizeof(GameObject),
                          &ProduceObject<GameObject>, false);
}

void InitializeGameObjectClass()
{
    if (s_ActiveLists == nullptr)
        s_ActiveLists = OrvelNew<ActiveGameObjectLists>(kMemBaseObject);
}

void CleanupGameObjectClass()
{
    if (s_ActiveLists != nullptr)
    {
        s_ActiveLists->tagged.UnlinkAll();
        s_ActiveLists->untagged.UnlinkAll();
        OrvelDelete(s_ActiveLists, kMemBaseObject);
        s_ActiveLists = nullptr;
    }
    DestroyMessageDispatchTable();
}
} // namespace Orvel
