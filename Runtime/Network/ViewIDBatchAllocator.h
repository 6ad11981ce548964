#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <vector>

// Which player owns which batch of allocated view IDs. The server records the
// owner of every batch it hands out; a client records the batches it was
// given. Batch b covers IDs b x batch size to (b + 1) x batch size - 1.
class ViewIDBatchAllocator
{
public:
    struct FreeRange
    {
        uint32_t first;
        uint32_t count;
    };

    ViewIDBatchAllocator() { Clear(50, 100, 0, kNoPlayer); }

    // Empties the tables, stores the four values and zeroes the requests in flight.
    void Clear(uint32_t batchSize, uint32_t minimumIDCount, NetworkPlayer serverPlayer,
               NetworkPlayer ownPlayer);
    // The server's record of a batch it hands to player; the batch's number.
    uint32_t RecordBatchOwner(NetworkPlayer player);
    void AddOwnedBatch(uint32_t batch);
    // A scene ID belongs to the server; -1 for a batch the server never handed out.
    NetworkPlayer FindOwner(const NetworkViewID& viewID) const;
    bool IsMine(const NetworkViewID& viewID) const { return FindOwner(viewID) == m_OwnPlayer; }

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumIDCount() const { return m_MinimumIDCount; }
    uint32_t GetBatchRequestsInFlight() const { return m_RequestsInFlight; }
    void SetBatchRequestsInFlight(uint32_t count) { m_RequestsInFlight = count; }
    NetworkPlayer GetOwnPlayer() const { return m_OwnPlayer; }
    NetworkPlayer GetServerPlayer() const { return m_ServerPlayer; }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<FreeRange>& GetFreeRanges() const { return m_FreeRanges; }
    size_t GetRecordedBatchCount() const { return m_BatchOwners.size(); }

private:
    std::vector<NetworkPlayer> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<FreeRange> m_FreeRanges;
    uint32_t m_BatchSize = 0;
    uint32_t m_MinimumIDCount = 0;
    uint32_t m_RequestsInFlight = 0;
    NetworkPlayer m_OwnPlayer = kNoPlayer;
    NetworkPlayer m_ServerPlayer = 0;
};
