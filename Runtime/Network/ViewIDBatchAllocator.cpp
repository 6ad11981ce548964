/*
 * Keeps the ownership book for view IDs handed out in fixed-size batches. Clear sets the batch
 * size that AddOwnedBatch multiplies by and FindOwner divides by, so a new size comes with emptied
 * tables. An owner is looked up through two tables: the recorded owners while no own batch exists,
 * the own batches after that.
 */
#include "Runtime/Network/ViewIDBatchAllocator.h"

#include <algorithm>

void ViewIDBatchAllocator::Clear(uint32_t batchSize, uint32_t minimumIDCount, NetworkPlayer serverPlayer,
                                 NetworkPlayer ownPlayer)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_BatchSize = batchSize;
    m_MinimumIDCount = minimumIDCount;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_RequestsInFlight = 0;
}

uint32_t ViewIDBatchAllocator::RecordBatchOwner(NetworkPlayer player)
{
    m_BatchOwners.push_back(player);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void ViewIDBatchAllocator::AddOwnedBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.push_back(FreeRange{batch * m_BatchSize, m_BatchSize});
}

NetworkPlayer ViewIDBatchAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.m_Type == NetworkViewID::kSceneID)
        return m_ServerPlayer;
    // With a batch size of 50, ID 120 falls in batch 2, which covers 100 to 149. A size of 0
    // counts as batch 0, which avoids a division by zero.
    const uint32_t batch = m_BatchSize == 0 ? 0 : viewID.m_ID / m_BatchSize;
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : kNoPlayer;
    const bool own = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end();
    return own ? m_OwnPlayer : m_ServerPlayer;
}
