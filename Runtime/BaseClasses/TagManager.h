#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <map>
#include <type_traits>

class TolerantBinaryReader;

// An array of strings, serialized as a "vector" of "string" (each aligned
// after its characters, no alignment after the vector).
using StringVector = dynamic_array<String>;

// One sorting layer: unique ID 0 is the built-in "Default" layer.
struct SortingLayerEntry
{
    String name;
    uint32_t uniqueID = 1;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID", kAlignBytesFlag);
    }
};

// The project's tags, layer names and sorting layers (manager slot 2),
// loaded from the global settings; answers the lookups between names, IDs
// and sorting order. Built-in tags have IDs 0..7, user tags 20000 upward.
// Main thread; written only while the settings load.
class TagManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 78;
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kFirstUserTagID = 20000;
    static constexpr int32_t kLastUserTagID = 30000;
    static constexpr int32_t kFirstUserLayer = 8;

    TagManager(int32_t label, CreationMode mode);
    ~TagManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    bool SkipReferenceScan() const override { return true; }
    // Only the built-in tags and layers and the "Default" sorting layer remain.
    void Reset() override;

    // -1 for an unknown name.
    int32_t TagIDOfName(const char* name) const;
    // The empty string for an unknown ID.
    const String& TagNameOfID(int32_t tagID) const;
    // -1 for an unknown name.
    int32_t LayerOfName(const char* name) const;
    // Logs "Layer index out of bounds" and answers the empty string for 32 and above.
    const String& GetLayerName(uint32_t layer) const;
    // The layer's position relative to "Default": negative below it; 0 for unknown IDs.
    int32_t SortingLayerValueFromUniqueID(int32_t uniqueID) const;
    bool IsValidSortingLayerID(int32_t uniqueID) const;
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }

    // Duplicates keep the first pair and log that the name or ID is already registered.
    void RegisterDefaultTag(int32_t tagID, const char* name);
    void RegisterDefaultLayer(uint32_t layer, const char* name);
    void EnsureDefaultSortingLayer();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    using NameMap = std::map<String, int32_t, std::less<>,
                             LabelledAllocator<std::pair<const String, int32_t>, kMemResource>>;
    using IDMap = std::map<int32_t, String, std::less<int32_t>,
                           LabelledAllocator<std::pair<const int32_t, String>, kMemResource>>;

    StringVector UserTagNames() const;
    void RegisterStoredTags(const StringVector& tags);
    void RegisterStoredLayers(const StringVector& layers);
    void FinishSortingLayers();
    void TransferSafeReadLayers(TolerantBinaryReader& transfer);

    NameMap m_TagIDs;
    IDMap m_TagNames;
    NameMap m_LayerNumbers;
    String m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex = 0;
};

// The manager of slot 2.
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();

void RegisterClass_TagManager();

template <typename TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr bool kTolerant = std::is_same_v<TransferFunction, TolerantBinaryReader>;
    constexpr bool kReading = kTolerant || std::is_same_v<TransferFunction, BinaryStreamReader> ||
                              std::is_same_v<TransferFunction, SwappedBinaryStreamReader>;
    if constexpr (kReading)
    {
        Reset();
        StringVector tags(kMemTempAlloc);
        transfer.Transfer(tags, "tags", 0x800);
        if constexpr (kTolerant)
        {
            if (transfer.DidReadLastField())
                RegisterStoredTags(tags);
            TransferSafeReadLayers(transfer);
        }
        else
        {
            RegisterStoredTags(tags);
            StringVector layers(kMemTempAlloc);
            transfer.Transfer(layers, "layers", 0x800);
            RegisterStoredLayers(layers);
        }
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        FinishSortingLayers();
    }
    else
    {
        StringVector tags = UserTagNames();
        transfer.Transfer(tags, "tags", 0x800);
        StringVector layers(kMemTempAlloc);
        layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", 0x800);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}
