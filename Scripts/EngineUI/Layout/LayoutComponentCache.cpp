#include "Scripts/EngineUI/Layout/LayoutComponentCache.h"

#include "Platform/Calvex/ShutdownHandlers.h"
#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineUI/Core/PooledLists.h"

#include <cstddef>
#include <memory>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
// Moves on at every look that sees a behaviour's active state may have changed; a component's kept
// state is current while it was asked in this round. Never 0, the round of a state never asked.
uint32_t s_ActiveRound = 1;

struct Entry
{
    Ref<Component> transform; // keeps the key's address from being reused while the entry lives
    size_t slot = 0;          // where the table holds it (a replaced entry's may be out of date)
    std::vector<LayoutComponent> components;
};

// Entries by the address of their transform's managed object, open addressing with linear probing. The
// entries in the table are those gathered since the last change to any component list; they stay between
// operations, so a layout rebuilt with nothing changed gathers nothing. An entry put out of date (by a
// change, or a component whose managed object was let go) leaves the table at once but lives on until the
// outermost scope closes, since a caller may still be walking it; then every entry goes, as the change
// may have been anywhere. The runtime's shutdown lets every entry go.
class Cache
{
public:
    Cache() { calvex::AddShutdownHandler(&ReleaseTheCache); }

    const std::vector<LayoutComponent>& Of(Component& transform)
    {
        const uint32_t state = GameObject::Internal_GetComponentStateChangeCount();
        if (state != m_State)
            StateChanged(state);
        size_t slot = Find(&transform);
        if (m_Slots[slot].key != nullptr)
        {
            Entry& entry = *m_Entries[m_Slots[slot].entry];
            if (AllBound(entry))
                return entry.components;
            m_ReleaseAtClose = true;
        }
        else if (++m_Linked * 2 > m_Slots.size())
        {
            Grow();
            slot = Find(&transform);
        }
        // A stale entry is replaced, not refilled: a caller may still be walking it.
        const size_t index = TakeEntry();
        Gather(*m_Entries[index], Ref<Component>(&transform));
        m_Slots[slot] = Slot{&transform, index};
        m_Entries[index]->slot = slot;
        return m_Entries[index]->components;
    }

    void Open() { ++m_Depth; }

    void Close()
    {
        if (--m_Depth == 0 && m_ReleaseAtClose)
            ReleaseAll();
    }

    // Every entry let go, the storage kept.
    void ReleaseAll()
    {
        Unlink(m_Changes);
        for (size_t i = 0; i < m_Used; ++i)
        {
            m_Entries[i]->transform = nullptr;
            m_Entries[i]->components.clear();
        }
        m_Used = 0;
        m_ReleaseAtClose = false;
    }

private:
    struct Slot
    {
        calvex::MObject* key = nullptr;
        size_t entry = 0;
    };

    static void ReleaseTheCache();

    // A component list or a behaviour's active state changed somewhere: every active state kept is out
    // of date, and the entries too when it was a list.
    void StateChanged(uint32_t state)
    {
        m_State = state;
        if (++s_ActiveRound == 0)
            ++s_ActiveRound;
        const uint32_t changes = GameObject::Internal_GetComponentListChangeCount();
        if (changes != m_Changes)
            Unlink(changes);
    }

    // Whether every component is still bound to its engine object: a script's instance replaced on a
    // component that stays leaves the old managed object unbound, and no component list changes.
    static bool AllBound(const Entry& entry)
    {
        for (const LayoutComponent& c : entry.components)
            if (!c.component())
                return false;
        return true;
    }

    // Takes every entry out of the table; their storage is let go when the outermost scope closes.
    void Unlink(uint32_t changes)
    {
        // Every slot in use is some current entry's; emptying a replaced entry's old slot too is harmless.
        for (size_t i = 0; i < m_Used; ++i)
            m_Slots[m_Entries[i]->slot] = Slot{};
        m_Linked = 0;
        m_Changes = changes;
        m_ReleaseAtClose = m_Used != 0;
    }

    size_t Find(calvex::MObject* key) const
    {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (m_Slots[slot].key != nullptr && m_Slots[slot].key != key)
            slot = (slot + 1) & mask;
        return slot;
    }

    void Grow()
    {
        std::vector<Slot> old(m_Slots.size() * 2);
        old.swap(m_Slots);
        for (const Slot& s : old)
            if (s.key != nullptr)
            {
                const size_t slot = Find(s.key);
                m_Slots[slot] = s;
                m_Entries[s.entry]->slot = slot;
            }
    }

    size_t TakeEntry()
    {
        if (m_Used == m_Entries.size())
            m_Entries.push_back(std::make_unique<Entry>());
        return m_Used++;
    }

    static void Gather(Entry& entry, const Ref<Component>& transform)
    {
        entry.transform = transform;
        entry.components.clear();
        const PooledList<Ref<Component>> all;
        transform->GetComponents<Component>(all.Get());
        for (int32_t i = 0; i < all->Count(); ++i)
            entry.components.emplace_back(all->At(i));
    }

    std::vector<Slot> m_Slots = std::vector<Slot>(64);
    std::vector<std::unique_ptr<Entry>> m_Entries;
    size_t m_Used = 0;   // entries holding references, in the table or waiting for the outermost close
    size_t m_Linked = 0; // slots in use
    uint32_t m_Changes = 0;
    uint32_t m_State = 0;
    int32_t m_Depth = 0;
    bool m_ReleaseAtClose = false;
};

Cache& TheCache()
{
    static Cache* cache = new Cache();
    return *cache;
}

void Cache::ReleaseTheCache()
{
    TheCache().ReleaseAll();
}
} // namespace

bool LayoutComponent::IsActive() const
{
    if (!m_Component)
        return false;
    if (!Has(kLayoutBehaviour))
        return true;
    if (m_ActiveSeen != s_ActiveRound)
    {
        m_Active = static_cast<Behaviour*>(m_Component.Get())->get_isActiveAndEnabled();
        m_ActiveSeen = s_ActiveRound;
    }
    return m_Active;
}

void LayoutComponent::Learn(uint8_t role) const
{
    const calvex::ClassInfo* klass = nullptr;
    switch (role)
    {
    case kLayoutSizeSource:
        klass = calvex::ClassOf<ILayoutSizeSource>();
        break;
    case kLayoutDriver:
        klass = calvex::ClassOf<ILayoutDriver>();
        break;
    case kLayoutSelfDriver:
        klass = calvex::ClassOf<ILayoutSelfDriver>();
        break;
    case kLayoutGroupDriver:
        klass = calvex::ClassOf<ILayoutGroupDriver>();
        break;
    case kLayoutExclusion:
        klass = calvex::ClassOf<ILayoutExclusion>();
        break;
    default:
        klass = calvex::ClassOf<Behaviour>();
        break;
    }
    m_Known |= role;
    if (!calvex::IsInstanceOf(m_Component.Get(), klass))
        return;
    m_Roles |= role;
    calvex::MObject* object = m_Component.Get();
    if (role == kLayoutSizeSource)
        m_Source = static_cast<ILayoutSizeSource*>(calvex::InterfaceOf(object, klass));
    else if (role == kLayoutDriver)
        m_Driver = static_cast<ILayoutDriver*>(calvex::InterfaceOf(object, klass));
    else if (role == kLayoutExclusion)
        m_Exclusion = static_cast<ILayoutExclusion*>(calvex::InterfaceOf(object, klass));
}

LayoutComponentCache::Scope::Scope()
{
    TheCache().Open();
}

LayoutComponentCache::Scope::~Scope()
{
    TheCache().Close();
}

const std::vector<LayoutComponent>& LayoutComponentCache::Of(Component& transform)
{
    return TheCache().Of(transform);
}

ActiveLayoutComponents::ActiveLayoutComponents(Component& transform, uint8_t role)
{
    for (const LayoutComponent& c : LayoutComponentCache::Of(transform))
        if (c.Has(role) && c.IsActive())
        {
            if (m_Count < kInline)
                m_Inline[m_Count] = &c;
            else
                m_More.push_back(&c);
            ++m_Count;
        }
}
} // namespace OrvelEngine::UI
