/*
 * Holds three tables: tags, layers and sorting layers. Tags sit in two maps, one per lookup
 * direction, and layers in a map plus a fixed array of names. Reset empties the tables and
 * registers the built-in entries. Reading stored settings runs Reset first, then adds the user
 * entries through the same two register methods, so built-in names are present before stored ones
 * and win a clash. Sorting layers are read straight into their array, after which
 * FinishSortingLayers has to run to find the position that sorting values are measured from.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/LogString.h"

#include <cstdio>

namespace
{
// The lookups answer by reference, so their "not found" result has to be an object that outlives
// the call.
const String s_EmptyString;

// One row of the built-in tables that Reset walks.
struct BuiltinName
{
    int32_t id;
    const char* name;
};

// Registered in this order by Reset.
constexpr BuiltinName kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},    {2, "Finish"},
                                        {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"},
                                        {6, "Player"}};
// Number 3 has no built-in name. Stored names are taken from layer 8 up, so loading leaves that
// slot empty.
constexpr BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
} // namespace

TagManager::TagManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    // Fills the tables at once, so lookups find the built-in names even before any settings are
    // read.
    Reset();
}

void TagManager::Reset()
{
    m_TagIDs.clear();
    m_TagNames.clear();
    m_LayerNumbers.clear();
    // The names live in a fixed array, so each is emptied in place. A name left behind would make
    // RegisterDefaultLayer refuse that slot.
    for (String& name : m_LayerNames)
        name = String();
    m_SortingLayers.clear();
    SortingLayerEntry entry;
    entry.name = "Default";
    entry.uniqueID = 0;
    m_SortingLayers.push_back(entry);
    m_DefaultSortingLayerIndex = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterDefaultTag(tag.id, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterDefaultLayer(static_cast<uint32_t>(layer.id), layer.name);
}

// The map's transparent comparison lets a string_view be looked up without building a String. The
// name must not be null.
int32_t TagManager::TagIDOfName(const char* name) const
{
    auto found = m_TagIDs.find(std::string_view(name));
    return found != m_TagIDs.end() ? found->second : -1;
}

const String& TagManager::TagNameOfID(int32_t tagID) const
{
    auto found = m_TagNames.find(tagID);
    return found != m_TagNames.end() ? found->second : s_EmptyString;
}

int32_t TagManager::LayerOfName(const char* name) const
{
    auto found = m_LayerNumbers.find(std::string_view(name));
    return found != m_LayerNumbers.end() ? found->second : -1;
}

const String& TagManager::GetLayerName(uint32_t layer) const
{
    if (layer >= static_cast<uint32_t>(kLayerCount))
    {
        ORVEL_LOG_ERROR("Layer index out of bounds");
        return s_EmptyString;
    }
    return m_LayerNames[layer];
}

// Subtracts the index of "Default" from the layer's own index. With the stored order Back,
// Default, Front, the default index is 1, so Back gives -1 and Front gives 1.
int32_t TagManager::SortingLayerValueFromUniqueID(int32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // IDs are stored unsigned. The cast lets a negative argument match the stored ID with the
        // same bits.
        if (m_SortingLayers[i].uniqueID == static_cast<uint32_t>(uniqueID))
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

// Tells an unknown ID from "Default", which SortingLayerValueFromUniqueID cannot do because both
// give 0 there.
bool TagManager::IsValidSortingLayerID(int32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == static_cast<uint32_t>(uniqueID))
            return true;
    }
    return false;
}

// The two maps are filled independently. If user tag 20000 is named "Player", the name still leads
// to 6, while 20000 also leads to "Player", so UserTagNames still lists it when the settings are
// written.
void TagManager::RegisterDefaultTag(int32_t tagID, const char* name)
{
    const String text(name);
    if (!m_TagIDs.emplace(text, tagID).second && !text.empty())
    {
        const String message = String("Default GameObject Tag: ") + text + " already registered";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
    }
    if (!m_TagNames.emplace(tagID, text).second)
    {
        const String message = String("Default GameObject Tag for name: ") + text + " already registered";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
    }
}

void TagManager::RegisterDefaultLayer(uint32_t layer, const char* name)
{
    const String text(name);
    // A stored layer list can hold several empty names for unused layers, so a repeated empty name
    // is not logged.
    if (!m_LayerNumbers.emplace(text, static_cast<int32_t>(layer)).second && !text.empty())
    {
        const String message = String("Default GameObject BitMask: ") + text + " already registered";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
    }
    // Guards the fixed name array, which has slots only for 0 to 31.
    if (layer >= static_cast<uint32_t>(kLayerCount))
        return;
    if (!m_LayerNames[layer].empty())
    {
        const String message = String("Default GameObject BitMask for name: ") + text + " already registered";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
        return;
    }
    m_LayerNames[layer] = text;
}

// Inserting at the front moves the stored layers up one place, so they all sort above "Default".
// If an entry with ID 0 exists, nothing changes, not even the default index; FinishSortingLayers
// sets that.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry entry;
    entry.name = "Default";
    entry.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), entry);
    m_DefaultSortingLayerIndex = 0;
}

// The map is ordered by ID, so the names come out in ascending ID order, limited to the user
// range. Built-in tags are left out because Reset supplies them on reading.
StringVector TagManager::UserTagNames() const
{
    StringVector names(kMemTempAlloc);
    for (auto it = m_TagNames.lower_bound(kFirstUserTagID);
         it != m_TagNames.end() && it->first <= kLastUserTagID; ++it)
        names.push_back(it->second);
    return names;
}

// IDs are not stored but follow from the position among non-empty names: "A", "", "B" gives A
// 20000 and B 20001. Reordering the list therefore changes the IDs.
void TagManager::RegisterStoredTags(const StringVector& tags)
{
    int32_t nextID = kFirstUserTagID;
    for (const String& name : tags)
    {
        if (!name.empty())
            RegisterDefaultTag(nextID++, name.c_str());
    }
}

void TagManager::RegisterStoredLayers(const StringVector& layers)
{
    // Layers below 8 are built in and keep their own names.
    const size_t count = layers.size() < static_cast<size_t>(kLayerCount) ? layers.size() : kLayerCount;
    for (size_t layer = kFirstUserLayer; layer < count; ++layer)
        RegisterDefaultLayer(static_cast<uint32_t>(layer), layers[layer].c_str());
}

// Finds where "Default" ended up in the stored order. It must run after the array is read, since
// Reset left the index at 0.
void TagManager::FinishSortingLayers()
{
    EnsureDefaultSortingLayer();
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            break;
        }
    }
}

// Reads both stored forms of the layer names: a single list, or version 1's separate fields such
// as "Builtin Layer 0" and "User Layer 8". A field that was not found registers nothing.
void TagManager::TransferSafeReadLayers(TolerantBinaryReader& transfer)
{
    if (!transfer.IsStoredVersion(1))
    {
        StringVector layers(kMemTempAlloc);
        transfer.Transfer(layers, "layers", 0x800);
        if (transfer.DidReadLastField())
            RegisterStoredLayers(layers);
        return;
    }
    // The first version stored one field per layer.
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        char fieldName[32];
        std::snprintf(fieldName, sizeof(fieldName),
                      layer < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", layer);
        String name;
        transfer.Transfer(name, fieldName);
        // Built-in fields are read but dropped, because Reset has already named those layers.
        if (layer >= kFirstUserLayer && transfer.DidReadLastField())
            RegisterDefaultLayer(static_cast<uint32_t>(layer), name.c_str());
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerTable().GetManagerIfExists(kTagManagerSlot));
}

TagManager& GetTagManager()
{
    // The slot must be filled by now; callers that may run earlier use GetTagManagerPtr and test
    // for null.
    return *GetTagManagerPtr();
}

void RegisterClass_TagManager()
{
    // The base class is registered first because the call below names it as the parent.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(TagManager::kClassID, GlobalGameManager::kClassID, "TagManager", sizeof(TagManager),
                          &ProduceObject<TagManager>, false);
}
