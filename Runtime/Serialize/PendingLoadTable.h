#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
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
// those below 2^25 live in pages indexed directly (a lookup is two loads);
// a page exists while it holds an entry. Any other ID lives in a hash table.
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
        const uint32_t index = static_cast<uint32_t>(instanceID) >> 1;
        if (IsDirect(instanceID) && (index >> kPageBits) < m_Pages.size())
        {
            Page* page = m_Pages[index >> kPageBits];
            if (page == nullptr)
                return nullptr;
            PendingLoadEntry& entry = page->entries[index & kSlotMask];
            return entry.object != nullptr ? &entry : nullptr;
        }
        return FindInRest(instanceID);
    }
    // False (the table unchanged) when the ID is present, the object is null, the ID is one the hash
    // table reserves (-1, -2) or memory runs out.
    bool Insert(int32_t instanceID, const PendingLoadEntry& entry);
    // Whether an entry was erased.
    bool Erase(int32_t instanceID);
    void Clear();
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }

    // visit(instanceID, entry) for every entry.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        for (size_t p = 0; p < m_Pages.size(); ++p)
        {
            Page* page = m_Pages[p];
            if (page == nullptr)
                continue;
            uint32_t left = page->live;
            for (uint32_t s = 0; left != 0; ++s)
            {
                if (page->entries[s].object == nullptr)
                    continue;
                --left;
                visit(static_cast<int32_t>(((uint32_t(p) << kPageBits) | s) << 1), page->entries[s]);
            }
        }
        for (auto& [instanceID, entry] : m_Rest)
            visit(instanceID, entry);
    }

private:
    static constexpr uint32_t kPageBits = 10;
    static constexpr uint32_t kSlotsPerPage = 1u << kPageBits;
    static constexpr uint32_t kSlotMask = kSlotsPerPage - 1;
    // Positive even IDs below 2^25.
    static constexpr uint32_t kIndexBits = 24;

    struct Page
    {
        uint32_t live;
        PendingLoadEntry entries[kSlotsPerPage];
    };
    using Rest = google::dense_hash_map<
        int32_t, PendingLoadEntry, InstanceIDRunHash, std::equal_to<int32_t>,
        LabelledAllocator<std::pair<const int32_t, PendingLoadEntry>, kMemSerialization, 16>>;

    static bool IsDirect(int32_t instanceID)
    {
        return ((static_cast<uint32_t>(instanceID) & 1) |
                (static_cast<uint32_t>(instanceID) >> (kIndexBits + 1))) == 0;
    }
    PendingLoadEntry* FindInRest(int32_t instanceID);
    void FreePage(size_t index);

    dynamic_array<Page*> m_Pages = dynamic_array<Page*>(kMemSerialization);
    Rest m_Rest;
    size_t m_Count = 0;
};
