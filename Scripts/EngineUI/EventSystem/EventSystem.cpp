#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Rendering/SortingLayer.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/InputModuleBase.h"
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
Ref<EventSystem> s_Primary;

// Three-way, NaN below every number and equal to NaN.
int32_t CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN == bNaN)
        return 0;
    return aNaN ? -1 : 1;
}

int32_t CompareInts(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

void EventSystem::Reflect(calvex::ClassBuilder<EventSystem>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    r.Field("m_Modules", &EventSystem::m_Modules, Private | NotSerialized);
    r.Field("m_CurrentModule", &EventSystem::m_CurrentModule, Private | NotSerialized);
    r.Field("m_FirstSelected", &EventSystem::m_FirstSelected, Private).Attr<SerializeField>();
    calvex::FormerName(r, "m_Selected");
    r.Field("m_NavigationEvents", &EventSystem::m_NavigationEvents, Private).Attr<SerializeField>();
    r.Field("m_DragThreshold", &EventSystem::m_DragThreshold, Private).Attr<SerializeField>();
    r.Field("m_CurrentSelection", &EventSystem::m_CurrentSelection, Private | NotSerialized);
    r.Field("m_SelectionGuard", &EventSystem::m_SelectionGuard, Private | NotSerialized);
    r.Field("m_CachedBaseRecord", &EventSystem::m_CachedBaseRecord, Private | NotSerialized);
    r.Method(".ctor", &EventSystem::Ctor);
    r.Property("primary", &EventSystem::get_primary);
    r.Property("currentModule", &EventSystem::get_currentModule);
    r.Property("currentSelection", &EventSystem::get_currentSelection);
    r.Property("isSelecting", &EventSystem::get_isSelecting);
    r.Property("navigationEvents", &EventSystem::get_navigationEvents, &EventSystem::set_navigationEvents);
    r.Property("dragThreshold", &EventSystem::get_dragThreshold, &EventSystem::set_dragThreshold);
    r.Property("firstSelected", &EventSystem::get_firstSelected, &EventSystem::set_firstSelected);
    r.Method("RefreshModules", &EventSystem::RefreshModules);
    r.Method("IsPointerOverObject",
             static_cast<bool (EventSystem::*)(int32_t)>(&EventSystem::IsPointerOverObject));
    r.Method("ToString", &EventSystem::ToString, calvex::MA::Public | calvex::MA::Virtual);
    r.Method<&EventSystem::Update>("Update", calvex::MA::Private);
}

void EventSystem::Ctor()
{
    m_Modules = calvex::List<Ref<InputModuleBase>>::New();
    m_NavigationEvents = true;
    m_DragThreshold = 5;
    UIComponentBase::Ctor();
}

Ref<EventSystem> EventSystem::get_primary()
{
    return s_Primary;
}

Ref<SystemEventRecord> EventSystem::get_cachedBaseRecord()
{
    if (m_CachedBaseRecord.IsNull())
        m_CachedBaseRecord = calvex::New<SystemEventRecord>(Ref<EventSystem>(this));
    return m_CachedBaseRecord;
}

void EventSystem::OnEnable()
{
    UIComponentBase::OnEnable();
    if (s_Primary == nullptr)
        s_Primary = Ref<EventSystem>(this);
}

void EventSystem::OnDisable()
{
    if (m_CurrentModule != nullptr)
    {
        m_CurrentModule->Deactivate();
        m_CurrentModule = nullptr;
    }
    if (s_Primary.Object() == this)
        s_Primary = nullptr;
    UIComponentBase::OnDisable();
}

void EventSystem::RefreshModules()
{
    GetComponents<InputModuleBase>(m_Modules);
    for (int32_t i = m_Modules->Count() - 1; i >= 0; --i)
    {
        const Ref<InputModuleBase>& module = m_Modules->At(i);
        if (module == nullptr || !module->IsActive())
            m_Modules->RemoveAt(i);
    }
}

void EventSystem::SwitchTo(const Ref<InputModuleBase>& module)
{
    if (module.Object() == m_CurrentModule.Object())
        return;
    if (m_CurrentModule != nullptr)
        m_CurrentModule->Deactivate();
    if (module != nullptr)
        module->Activate();
    m_CurrentModule = module;
}

void EventSystem::Update()
{
    if (s_Primary.Object() != this)
        return;
    // A module's hooks may enable or disable modules, which rebuilds the list: index and count are
    // read afresh on every pass.
    for (int32_t i = 0; i < m_Modules->Count(); ++i)
    {
        const Ref<InputModuleBase> module = m_Modules->At(i);
        if (module != nullptr)
            module->Tick();
    }
    bool changed = false;
    bool found = false;
    for (int32_t i = 0; i < m_Modules->Count() && !found; ++i)
    {
        const Ref<InputModuleBase> module = m_Modules->At(i);
        if (module == nullptr || !module->IsSupported() || !module->ShouldActivate())
            continue;
        found = true;
        if (module.Object() != m_CurrentModule.Object())
        {
            SwitchTo(module);
            changed = true;
        }
    }
    if (m_CurrentModule == nullptr)
    {
        for (int32_t i = 0; i < m_Modules->Count(); ++i)
        {
            const Ref<InputModuleBase> module = m_Modules->At(i);
            if (module != nullptr && module->IsSupported())
            {
                SwitchTo(module);
                changed = true;
                break;
            }
        }
    }
    if (!changed && m_CurrentModule != nullptr)
        m_CurrentModule->Process();
}

void EventSystem::SetSelection(Ref<GameObject> selection, Ref<SystemEventRecord> record)
{
    if (m_SelectionGuard)
    {
        const std::string text =
            std::string(kSelectingWhileSelecting) + ObjectText(selection) + kSelectingWhileSelectingEnd;
        Debug::LogError(Ref<calvex::MObject>(calvex::NewString(text).Get()), Ref<Object>(this));
        return;
    }
    m_SelectionGuard = true;
    if (selection == m_CurrentSelection)
    {
        m_SelectionGuard = false;
        return;
    }
    EventDispatch::Send<IDeselectedHandler>(m_CurrentSelection, record, &EventDispatch::deselected);
    m_CurrentSelection = selection;
    EventDispatch::Send<ISelectedHandler>(m_CurrentSelection, record, &EventDispatch::selected);
    m_SelectionGuard = false;
}

void EventSystem::SetSelection(Ref<GameObject> selection)
{
    SetSelection(std::move(selection), get_cachedBaseRecord());
}

namespace
{
// What the ordering asks of a raycaster, read once per cast: its answers do not change during a sort.
struct RaycasterKeys
{
    const calvex::MObject* raycaster;
    bool hasCamera;
    float cameraDepth;
    int32_t sortOrder;
    int32_t renderOrder;
};

RaycasterKeys KeysOf(const Ref<RaycasterBase>& raycaster)
{
    const Ref<Camera> camera = raycaster->get_eventCamera();
    const bool hasCamera = camera != nullptr;
    return RaycasterKeys{raycaster.Object(), hasCamera, hasCamera ? camera->get_depth() : 0.0f,
                         raycaster->get_sortOrderPriority(), raycaster->get_renderOrderPriority()};
}

// An entry's keys, small enough to sort by value, its raycaster's among them; `at` is the entry's place in
// the list. The sorting layer is read as its value once, not at every comparison.
struct SortItem
{
    RaycasterKeys raycaster;
    bool known; // false for an entry of a raycaster that did not take part
    int32_t sortingLayer, layerValue, sortingOrder, depth;
    float distance, index;
    int32_t at;
};

// The raycasters' part of CompareRaycastEntries: the camera depth when both have an event camera, then the
// two priorities, higher first.
int32_t CompareRaycasters(const RaycasterKeys& a, const RaycasterKeys& b)
{
    if (a.hasCamera && b.hasCamera)
        if (const int32_t c = CompareFloats(a.cameraDepth, b.cameraDepth); c != 0)
            return -c;
    if (const int32_t c = CompareInts(a.sortOrder, b.sortOrder); c != 0)
        return -c;
    return -CompareInts(a.renderOrder, b.renderOrder);
}

// CompareRaycastEntries over the keys read beforehand.
int32_t CompareItems(const SortItem& a, const SortItem& b, const EventSystem::Results& entries)
{
    if (a.raycaster.raycaster != b.raycaster.raycaster)
    {
        if (!a.known || !b.known)
            return EventSystem::CompareRaycastEntries(const_cast<EventSystem::Results&>(entries).At(a.at),
                                                      const_cast<EventSystem::Results&>(entries).At(b.at));
        if (const int32_t c = CompareRaycasters(a.raycaster, b.raycaster); c != 0)
            return c;
    }
    if (a.sortingLayer != b.sortingLayer)
        if (const int32_t c = CompareInts(a.layerValue, b.layerValue); c != 0)
            return -c;
    if (const int32_t c = CompareInts(a.sortingOrder, b.sortingOrder); c != 0)
        return -c;
    if (const int32_t c = CompareInts(a.depth, b.depth); c != 0)
        return -c;
    if (const int32_t c = CompareFloats(a.distance, b.distance); c != 0)
        return c;
    return CompareFloats(a.index, b.index);
}

// A stable merge sort over a scratch buffer kept between casts: it reads and writes only inside the two
// arrays whatever the comparison answers (a game's priorities may make it no order at all), and
// allocates nothing once the buffer has grown.
template <class Less> void StableSort(std::vector<SortItem>& items, Less less)
{
    static std::vector<SortItem> scratch;
    const size_t n = items.size();
    scratch.resize(n);
    SortItem* from = items.data();
    SortItem* to = scratch.data();
    for (size_t width = 1; width < n; width *= 2)
    {
        for (size_t lo = 0; lo < n; lo += 2 * width)
        {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid)
                to[k++] = from[i++];
            while (j < hi)
                to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + n, items.data());
}
// An entry's keys when the raycasters' order is a ranking, packed so that plain unsigned comparisons in
// turn give CompareItems's order: rank (lower first) and sorting layer value (higher first); sorting order
// and depth (higher first); distance and index (lower first, NaN below every number); then the place in
// the list, so that the order is strict and a plain sort gives the stable result.
struct RankedItem
{
    uint64_t raycasterAndLayer, orderAndDepth, distanceAndIndex;
    int32_t at;
};

uint64_t Ascending(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}

uint64_t Descending(int32_t value)
{
    return ~static_cast<uint32_t>(Ascending(value)) & 0xffffffffu;
}

// As CompareFloats orders: NaN lowest, -0 equal to 0.
uint64_t Ascending(float value)
{
    if (std::isnan(value))
        return 0;
    uint32_t bits;
    const float normal = value + 0.0f;
    std::memcpy(&bits, &normal, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

bool RankedBefore(const RankedItem& a, const RankedItem& b)
{
    if (a.raycasterAndLayer != b.raycasterAndLayer)
        return a.raycasterAndLayer < b.raycasterAndLayer;
    if (a.orderAndDepth != b.orderAndDepth)
        return a.orderAndDepth < b.orderAndDepth;
    if (a.distanceAndIndex != b.distanceAndIndex)
        return a.distanceAndIndex < b.distanceAndIndex;
    return a.at < b.at;
}

// Each raycaster's rank: how many come before it. The camera depth counts only between two raycasters with
// an event camera, so with some but not all of them having one the comparison may be no order at all; then
// there is no ranking and the answer is false.
bool RankRaycasters(const std::vector<RaycasterKeys>& keys, std::vector<int32_t>& ranks)
{
    ranks.clear();
    if (keys.empty())
        return false;
    for (const RaycasterKeys& k : keys)
        if (k.hasCamera != keys.front().hasCamera)
            return false;
    for (const RaycasterKeys& k : keys)
    {
        int32_t before = 0;
        for (const RaycasterKeys& other : keys)
            before += CompareRaycasters(other, k) < 0 ? 1 : 0;
        ranks.push_back(before);
    }
    return true;
}

// Where each entry of the last sorted list came from: sorted entry i was appended at s_SortedFrom[i]. Any
// permutation of the list's places serves; one of the right length only lets the next cast find more
// references already in place.
std::vector<int32_t> s_SortedFrom;

// Entry i takes the one at from[i], in place, one cycle of the permutation at a time: each entry moves
// once and only those out of place move.
void MoveEntries(EventSystem::Results& results, const std::vector<int32_t>& from)
{
    static std::vector<bool> placed;
    placed.assign(from.size(), false);
    RaycastEntry* entries = &results.At(0);
    for (size_t start = 0; start < from.size(); ++start)
    {
        if (placed[start] || static_cast<size_t>(from[start]) == start)
            continue;
        RaycastEntry held = std::move(entries[start]);
        size_t i = start;
        for (size_t next = static_cast<size_t>(from[i]); next != start;
             i = next, next = static_cast<size_t>(from[i]))
        {
            entries[i] = std::move(entries[next]);
            placed[i] = true;
        }
        entries[i] = std::move(held);
        placed[i] = true;
    }
}

// Moves the entries into the order the items give (entry i takes the one at items[i].at).
template <class Item> void Reorder(EventSystem::Results& results, const std::vector<Item>& items)
{
    s_SortedFrom.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        s_SortedFrom[i] = items[i].at;
    MoveEntries(results, s_SortedFrom);
}

// Puts the last sorted list back in the order its hits were appended, when it still has their number.
void RestoreAppendOrder(EventSystem::Results& results)
{
    if (results.Count() < 2 || s_SortedFrom.size() != static_cast<size_t>(results.Count()))
        return;
    static std::vector<int32_t> from;
    from.resize(s_SortedFrom.size());
    for (size_t i = 0; i < s_SortedFrom.size(); ++i)
        from[static_cast<size_t>(s_SortedFrom[i])] = static_cast<int32_t>(i);
    MoveEntries(results, from);
}

// Between the start and the end of a cast the last cast's hits stay in the list's slots past its end,
// still owned, in the order they were appended: a raycaster appending what it did last time then stores
// each reference over itself, which counts nothing (clearing and appending counted two atomic updates a
// reference). When the cast ends, also when a raycaster raises, the slots the new hits did not reach are
// cleared: after a cast the list holds its hits' references and no others. A raycaster may also empty the
// list or remove from it meanwhile; a list that grows moves only its elements, and the old array releases
// what else it holds when it is freed.
class KeptSlots
{
public:
    explicit KeptSlots(EventSystem::Results& results) : m_Results(results), m_Former(results.Count())
    {
        RestoreAppendOrder(results);
        results._size = 0;
        ++results._version;
    }
    ~KeptSlots()
    {
        RaycastEntry* entries = m_Results.Elements();
        const int64_t end = entries == nullptr ? 0 : std::min<int64_t>(m_Former, m_Results.Items()->Length());
        for (int64_t i = m_Results.Count(); i < end; ++i)
            entries[i] = RaycastEntry{};
    }
    KeptSlots(const KeptSlots&) = delete;
    KeptSlots& operator=(const KeptSlots&) = delete;

private:
    EventSystem::Results& m_Results;
    const int32_t m_Former;
};

// The sort when every entry's raycaster took part and the raycasters rank: keys of plain integers and
// floats, no pointers followed while sorting. False, having done nothing, otherwise.
bool SortRanked(EventSystem::Results& results, const std::vector<RaycasterKeys>& keys)
{
    static std::vector<int32_t> ranks;
    static std::vector<RankedItem> items;
    if (!RankRaycasters(keys, ranks))
        return false;
    items.clear();
    const calvex::MObject* lastRaycaster = nullptr;
    int32_t lastRank = 0, lastLayer = 0, lastLayerValue = SortingLayer::GetLayerValueFromID(0);
    for (int32_t i = 0; i < results.Count(); ++i)
    {
        const RaycastEntry& entry = results.At(i);
        if (i == 0 || entry.raycaster.Object() != lastRaycaster)
        {
            const auto found = std::find_if(keys.begin(), keys.end(),
                                            [&entry](const RaycasterKeys& k)
                                            { return k.raycaster == entry.raycaster.Object(); });
            if (found == keys.end())
                return false;
            lastRaycaster = entry.raycaster.Object();
            lastRank = ranks[static_cast<size_t>(found - keys.begin())];
        }
        if (entry.sortingLayer != lastLayer)
        {
            lastLayer = entry.sortingLayer;
            lastLayerValue = SortingLayer::GetLayerValueFromID(lastLayer);
        }
        items.push_back(RankedItem{Ascending(lastRank) << 32 | Descending(lastLayerValue),
                                   Descending(entry.sortingOrder) << 32 | Descending(entry.depth),
                                   Ascending(entry.distance) << 32 | Ascending(entry.index), i});
    }
    std::sort(items.begin(), items.end(),
              [](const RankedItem& a, const RankedItem& b) { return RankedBefore(a, b); });
    Reorder(results, items);
    return true;
}
} // namespace

void EventSystem::CollectRaycasts(Ref<PointerEventRecord> record, Ref<Results> results)
{
    static std::vector<RaycasterKeys> keys;
    keys.clear();
    {
        const KeptSlots kept(*results);
        const auto& raycasters = RaycasterRegistry::All();
        for (size_t i = 0; i < raycasters.size(); ++i)
        {
            const Ref<RaycasterBase> raycaster = raycasters[i];
            if (raycaster == nullptr || !raycaster->IsActive())
                continue;
            raycaster->Raycast(record, results);
            keys.push_back(KeysOf(raycaster));
        }
    }
    if (results->Count() < 2)
        return;
    // Stable: equal hits keep the order in which they were appended. The keys are sorted, then the
    // entries moved into place; a raycaster outside the registry or one that makes the raycasters' order
    // no ranking takes the general merge sort, which stays inside the list whatever the answers.
    if (SortRanked(*results.Get(), keys))
        return;
    static std::vector<SortItem> items;
    items.clear();
    const RaycasterKeys* last = nullptr;
    int32_t lastLayer = 0, lastLayerValue = SortingLayer::GetLayerValueFromID(0);
    for (int32_t i = 0; i < results->Count(); ++i)
    {
        const RaycastEntry& entry = results->At(i);
        if (last == nullptr || last->raycaster != entry.raycaster.Object())
        {
            last = nullptr;
            for (const RaycasterKeys& k : keys)
                if (k.raycaster == entry.raycaster.Object())
                    last = &k;
        }
        if (entry.sortingLayer != lastLayer)
        {
            lastLayer = entry.sortingLayer;
            lastLayerValue = SortingLayer::GetLayerValueFromID(lastLayer);
        }
        items.push_back(
            SortItem{last != nullptr ? *last : RaycasterKeys{entry.raycaster.Object(), false, 0, 0, 0},
                     last != nullptr, entry.sortingLayer, lastLayerValue, entry.sortingOrder, entry.depth,
                     entry.distance, entry.index, i});
    }
    const Results& entries = *results.Get();
    StableSort(items,
               [&entries](const SortItem& a, const SortItem& b) { return CompareItems(a, b, entries) < 0; });
    Reorder(*results.Get(), items);
}

int32_t EventSystem::CompareRaycastEntries(const RaycastEntry& a, const RaycastEntry& b)
{
    // Different objects by identity first: only then does the engine's equality need asking.
    if (a.raycaster.Object() != b.raycaster.Object() && a.raycaster != b.raycaster)
    {
        const Ref<Camera> cameraA = a.raycaster == nullptr ? nullptr : a.raycaster->get_eventCamera();
        const Ref<Camera> cameraB = b.raycaster == nullptr ? nullptr : b.raycaster->get_eventCamera();
        if (cameraA != nullptr && cameraB != nullptr)
            if (const int32_t c = CompareFloats(cameraA->get_depth(), cameraB->get_depth()); c != 0)
                return -c;
        const int32_t sortA = a.raycaster == nullptr ? INT32_MIN : a.raycaster->get_sortOrderPriority();
        const int32_t sortB = b.raycaster == nullptr ? INT32_MIN : b.raycaster->get_sortOrderPriority();
        if (const int32_t c = CompareInts(sortA, sortB); c != 0)
            return -c;
        const int32_t renderA = a.raycaster == nullptr ? INT32_MIN : a.raycaster->get_renderOrderPriority();
        const int32_t renderB = b.raycaster == nullptr ? INT32_MIN : b.raycaster->get_renderOrderPriority();
        if (const int32_t c = CompareInts(renderA, renderB); c != 0)
            return -c;
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        const int32_t c = CompareInts(SortingLayer::GetLayerValueFromID(a.sortingLayer),
                                      SortingLayer::GetLayerValueFromID(b.sortingLayer));
        if (c != 0)
            return -c;
    }
    if (const int32_t c = CompareInts(a.sortingOrder, b.sortingOrder); c != 0)
        return -c;
    if (const int32_t c = CompareInts(a.depth, b.depth); c != 0)
        return -c;
    if (const int32_t c = CompareFloats(a.distance, b.distance); c != 0)
        return c;
    return CompareFloats(a.index, b.index);
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    return m_CurrentModule != nullptr && m_CurrentModule->IsPointerOverObject(pointerId);
}

Ref<calvex::String> EventSystem::ToString()
{
    std::string text = std::string(kSelectedLabel) + ObjectText(m_CurrentSelection) + "\n\n\n";
    text += m_CurrentModule != nullptr ? TextOf(m_CurrentModule->ToString()) : std::string(kNoModuleText);
    return calvex::NewString(text);
}
} // namespace OrvelEngine::UI
