#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/InternedString.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class AfterLoadQueue;
class Transform;

namespace Orvel
{
class GameObject;

// One element of a game object's component list: the component's class ID
// (tested by queries and message dispatch without touching the component),
// then the component.
struct ComponentEntry
{
    int32_t classID;
    Component* component;
};

// The entries of a component list whose component is there, in list order. A
// component that failed to load leaves its entry (class ID, null component) in
// the list until CheckConsistency drops it, and not every load runs that: walks
// that touch the components go through this range.
class LoadedComponentRange
{
public:
    class Iterator
    {
    public:
        Iterator(const ComponentEntry* at, const ComponentEntry* end) : m_At(at), m_End(end) { Skip(); }
        const ComponentEntry& operator*() const { return *m_At; }
        Iterator& operator++()
        {
            ++m_At;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

    private:
        void Skip()
        {
            while (m_At != m_End && m_At->component == nullptr)
                ++m_At;
        }
        const ComponentEntry* m_At;
        const ComponentEntry* m_End;
    };

    LoadedComponentRange(const ComponentEntry* first, const ComponentEntry* end) : m_First(first), m_End(end)
    {
    }
    Iterator begin() const { return Iterator(m_First, m_End); }
    Iterator end() const { return Iterator(m_End, m_End); }

private:
    const ComponentEntry* m_First;
    const ComponentEntry* m_End;
};

// Membership of a game object in one of the two active lists; next and
// previous are null while unlinked.
struct ActiveListNode
{
    ActiveListNode* next = nullptr;
    ActiveListNode* previous = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// A circular intrusive list of active game objects with a sentinel head.
class ActiveGameObjectList
{
public:
    ActiveGameObjectList() { m_Head.next = m_Head.previous = &m_Head; }
    ActiveGameObjectList(const ActiveGameObjectList&) = delete;
    ActiveGameObjectList& operator=(const ActiveGameObjectList&) = delete;

    bool empty() const { return m_Head.next == &m_Head; }
    void PushFront(ActiveListNode& node);
    static void Unlink(ActiveListNode& node);
    // Unlinks every node (at shutdown, before the list goes).
    void UnlinkAll();
    const ActiveListNode* First() const { return m_Head.next; }
    const ActiveListNode* End() const { return &m_Head; }

private:
    ActiveListNode m_Head;
};

struct ActiveGameObjectLists
{
    ActiveGameObjectList tagged;
    ActiveGameObjectList untagged;
};

// The scene node: an ordered list of components (the transform first), a
// layer, a tag, a name and its own active flag. Whether it is active in the
// hierarchy also depends on its ancestors; the answer is cached and kept
// current by the activation walk. Main thread only.
class GameObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 1;
    static constexpr uint8_t kActiveUnknown = 255;

    GameObject(int32_t label, CreationMode mode);
    ~GameObject() override;

    int32_t GetClassID() const override { return kClassID; }
    // Leaves the active lists on the main thread: batched deletion runs the destructor elsewhere.
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    // Repairs a freshly loaded component list (duplicates, missing or foreign
    // components, owner links, exactly one transform first).
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Also gives every component the flags.
    void SetHideFlags(uint32_t flags) override;

    // Queries, first match from index 0.
    // The transform (class 4 or 224), or null; GetTransform comes with Transform.h.
    Component* GetTransformComponent() const;
    inline Transform* GetTransform() const;
    Component* GetComponentExactClass(int32_t classID) const;
    Component* FindComponentOfClass(int32_t classID) const;
    int32_t CountComponentsOfClass(int32_t classID) const;
    // The first component deriving from any class of the list the scene graph
    // keeps for classID (classes that may not share a game object with it).
    Component* FindComponentOfAnyClass(int32_t classID) const;
    int32_t GetComponentIndex(const Component* component) const;
    size_t GetComponentCount() const { return m_Component.size(); }
    const ComponentEntry& GetComponentEntry(size_t index) const { return m_Component[index]; }
    // Null for an entry whose component failed to load.
    Component* GetComponentAtIndex(size_t index) const { return m_Component[index].component; }
    // The entries whose component is there: `for (const ComponentEntry& entry : GetLoadedComponents())`.
    LoadedComponentRange GetLoadedComponents() const
    {
        return LoadedComponentRange(m_Component.begin(), m_Component.end());
    }
    bool HasMessageReceiver(const MessageDescriptor& message) const;

    bool IsActive() const { return m_IsActive != 0; }
    bool IsActiveInHierarchy();
    bool IsActivationInProgress() const { return m_ActivationInProgress != 0; }
    bool IsBeingDestroyed() const { return m_BeingDestroyed != 0; }
    uint32_t GetLayer() const { return m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    uint32_t GetMessageInterestFlags() const { return m_MessageInterestFlags; }
    const ActiveListNode& GetActiveListNode() const { return m_ActiveListNode; }

    // Activation: deactivation callbacks run during the walk, deepest objects
    // first; newly active components wake afterwards in the after-load order.
    void SetActive(bool active);
    void Activate();
    void Deactivate(int32_t mode);
    // After a parent change: walks again when the cached state is known.
    void RefreshActivation();
    void ApplyActivation(int32_t mode);

    // Layers 32 and above are refused with an error.
    void SetLayer(uint32_t layer);
    void SetTag(uint16_t tag);

    // Attaches: owner link, hide flags, AfterLoad (8 when active in the hierarchy, else 0), interest mask.
    void AddComponentInternal(Component* component);
    // Attaches without hide flags, AfterLoad or interest update.
    void AppendComponentEntry(Component* component);
    // Detaches (the component is not destroyed) and sends "OnDidRemoveComponent".
    void RemoveComponentAtIndex(size_t index);
    // Keeps exactly one transform at index 0; false when several were found.
    bool CheckTransformComponent(bool preferPlainTransform, bool allowFileObjects);
    void WillDestroy();

    void UpdateMessageInterestFlags();
    void ComputeMessageInterestFlags();
    void UpdateActiveListMembership();

    void SendNativeMessage(const MessageDescriptor& message, const MessageData& data);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    // Takes the fields the transfer carries without hierarchy links (layer,
    // name, tag, own active flag) as they are, as writing source and reading
    // the result would; nothing is sent and the activation is not walked.
    void CopyOwnFieldsFrom(const GameObject& source);

private:
    void ActivateAwakeRecursively(int32_t mode, AfterLoadQueue& queue);
    void UnlinkFromActiveList();
    void RemoveDuplicateEntries();
    void RemoveMissingComponents();
    void RepairOwnerLinks();
    template <typename TransferFunction> void TransferComponents(TransferFunction& transfer);
    // The binary stream readers' path: the stored list straight into the component list.
    template <typename Reader> void ReadStreamedComponents(Reader& transfer);
    // Entry i of a list that held oldCount before the read now refers to the ID read for it.
    void SetReadComponent(size_t i, size_t oldCount, int32_t instanceID, bool onLoadingThread)
    {
        Component*& component = m_Component[i].component;
        if (i < oldCount && component != nullptr && component->GetInstanceID() == instanceID)
            return;
        int32_t classID = -1;
        Object* object = ResolveInstanceIDDuringLoad(instanceID, onLoadingThread, classID);
        component = IsDerivedFromClassID(classID, Component::kClassID) ? static_cast<Component*>(object)
                                                                       : ObjectCast<Component>(object);
    }

    dynamic_array<ComponentEntry> m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 0;
    uint8_t m_ActiveInHierarchyCache = kActiveUnknown;
    uint8_t m_BeingDestroyed = 0;
    uint8_t m_ActivationInProgress = 0;
    uint32_t m_MessageInterestFlags = 0;
    InternedString m_Name;
    ActiveListNode m_ActiveListNode;
};

// To one object, using its cached class ID.
void SendNativeMessageToComponent(Object* object, const MessageDescriptor& message, const MessageData& data);
// Both lists; empty (not null) only between the class's initialisation and clean-up.
ActiveGameObjectLists& GetActiveGameObjectLists();
bool HasActiveGameObjectLists();
// Components added to any game object so far (main thread): a pass over game objects tells by it whether
// one gained a component meanwhile.
uint32_t GetComponentAdditionCount();
// Changes to any game object's component list so far (a component added, removed or moved; a list read;
// main thread): who keeps an object's components knows by it whether they may be out of date.
uint32_t GetComponentListChangeCount();
// Counts a change made to a component list outside GameObject's own members (a list read from a file).
void NoteComponentListChange();

// The class registration (base 18) and the class initialiser and clean-up
// that create and free the active lists (the clean-up also destroys the
// native message dispatch table).
void RegisterClass_GameObject();
void InitializeGameObjectClass();
void CleanupGameObjectClass();
} // namespace Orvel

// One component-list entry as stored: "pair" of "first" (class ID) and "second" (PPtr<Component>).
struct ComponentPairRecord
{
    int32_t first = 0;
    PPtr<Orvel::Component> second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template <typename Reader> void Orvel::GameObject::ReadStreamedComponents(Reader& transfer)
{
    // A stored pair is a class ID and a reference (file index, path ID): 16 bytes.
    constexpr uint64_t kStoredPairBytes = 16;
    int32_t count = 0;
    transfer.Transfer(count, "size");
    if (count < 0 || uint64_t(count) * kStoredPairBytes > transfer.GetCachedReader().GetRemainingBytes())
    {
        transfer.GetCachedReader().MarkCorrupted();
        count = 0;
    }
    const bool onLoadingThread = (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
    const size_t oldCount = m_Component.size();
    NoteComponentListChange();
    m_Component.resize(size_t(count), ComponentEntry{0, nullptr});
    for (size_t i = 0; i < size_t(count); ++i)
    {
        ComponentPairRecord stored;
        stored.Transfer(transfer);
        m_Component[i].classID = stored.first;
        SetReadComponent(i, oldCount, stored.second.GetInstanceID(), onLoadingThread);
    }
}

template <typename TransferFunction> void Orvel::GameObject::TransferComponents(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryStreamReader> ||
                  std::is_same_v<TransferFunction, SwappedBinaryStreamReader>)
    {
        ReadStreamedComponents(transfer);
        return;
    }
    dynamic_array<ComponentPairRecord> stored(kMemTempAlloc);
    stored.resize(m_Component.size());
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        stored[i].first = m_Component[i].classID;
        Component* component = m_Component[i].component;
        stored[i].second.SetInstanceID(component != nullptr ? component->GetInstanceID() : 0);
    }
    transfer.Transfer(stored, "m_Component", 0x10041);
    constexpr bool kRemap = std::is_same_v<TransferFunction, PPtrRemapper>;
    constexpr bool kReads = std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kRemap || kReads)
    {
        const bool onLoadingThread = !kRemap && (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
        const size_t oldCount = m_Component.size();
        NoteComponentListChange();
        m_Component.resize(stored.size(), ComponentEntry{0, nullptr});
        for (size_t i = 0; i < stored.size(); ++i)
        {
            if (!kRemap)
                m_Component[i].classID = stored[i].first;
            SetReadComponent(i, oldCount, stored[i].second.GetInstanceID(), onLoadingThread);
        }
    }
}

template <typename TransferFunction> void Orvel::GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    if ((transfer.GetOptions() & kIgnoreHierarchyLinks) == 0)
        TransferComponents(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    TempString name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (name.view() != m_Name.c_str())
        SetName(name.c_str());
    transfer.Transfer(m_Tag, "m_Tag");
    bool active = m_IsActive != 0;
    transfer.Transfer(active, "m_IsActive");
    m_IsActive = active ? 1 : 0;
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
            m_IsActive = 1;
    }
}
