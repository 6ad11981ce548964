#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/PagedDirectTable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <functional>
#include <utility>

class Object;
class TypeTree;

// An object read (or to be read) outside the registry, waiting for
// integration. Placeholders: produced, not read (readRequested false).
struct PendingLoadEntry
{
    Object* object = nullptr;
    const TypeTree* storedTree = nullptr; // owned by the file
    int32_t classID = 0;                  // the object's, so handing it on needs no read of the object
    bool tolerantRead = false;
    bool loaded = false;
    bool readRequested = false;
};

// The objects waiting for integration, by instance ID. Loaded objects have
// the positive even IDs files hand out, made and looked up in dense runs, so
// every even ID from 0 up lives in a paged direct table (a lookup is three
// loads); its pages and chunks exist while they hold entries. IDs never go back, so a long session
// reaches far ones. Any other ID lives in a hash table.
// Every entry holds an object. Visiting goes through the pages in ascending
// ID order, then the hash table; the visited function must not insert or
// erase. Not locked: the persistent manager's integration lock guards it.
class PendingLoadTable
{
public:
    PendingLoadTable();
    ~PendingLoadTable();
    PendingLoadTable(const PendingLoadTable&) = delete;
    PendingLoadTable& operator=(const PendingLoadTable&) = delete;

    PendingLoadEntry* Find(int32_t instanceID)
    {
        return IsDirect(instanceID) ? m_Direct.Find(static_cast<uint32_t>(instanceID) >> 1)
                                    : FindInRest(instanceID);
    }
    // False (the table unchanged) when the ID is present, the object is null, the ID is one the hash
    // table reserves (-1, -2) or memory runs out.
    bool Insert(int32_t instanceID, const PendingLoadEntry& entry);
    // Whether an entry was erased.
    bool Erase(int32_t instanceID);
    // Erase that hands the erased entry over; false (taken unchanged) when there was none.
    bool Take(int32_t instanceID, PendingLoadEntry& taken);
    void Clear();
    size_t size() const { return m_Direct.size() + m_Rest.size(); }
    bool empty() const { return size() == 0; }

    // visit(instanceID, entry) for every entry.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        m_Direct.ForEach([&](uint32_t index, PendingLoadEntry& entry)
                         { visit(static_cast<int32_t>(index << 1), entry); });
        for (auto& [instanceID, entry] : m_Rest)
            visit(instanceID, entry);
    }

private:
    struct HoldsObject
    {
        static bool IsFull(const PendingLoadEntry& entry) { return entry.object != nullptr; }
    };
    // Half of each even ID from 0 up (30 bits).
    using Direct = PagedDirectTable<PendingLoadEntry, 30, 10, 10, kMemSerialization, HoldsObject>;
    using Rest = google::dense_hash_map<
        int32_t, PendingLoadEntry, InstanceIDRunHash, std::equal_to<int32_t>,
        LabelledAllocator<std::pair<const int32_t, PendingLoadEntry>, kMemSerialization, 16>>;

    static bool IsDirect(int32_t instanceID)
    {
        return (static_cast<uint32_t>(instanceID) & 0x80000001u) == 0;
    }
    PendingLoadEntry* FindInRest(int32_t instanceID);

    Direct m_Direct;
    Rest m_Rest;
};
