#include "PersistentManagerTestSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace persisttest;

namespace
{
constexpr int kFileCount = 6;

// One load operation's view: what the loading thread recorded as pending, file by file.
struct RecordedIDs
{
    std::mutex lock;
    std::vector<int32_t> ids;
    std::atomic<int> filesDone{0};
    std::atomic<int> mainFrames{0};
};

// Parameter: assets per file. The larger files fill several pages of the pending table, which the main
// thread empties (and the table frees) while the loading thread fills the next ones.
class PersistentManagerThreaded : public PersistentManagerTest, public ::testing::WithParamInterface<int>
{
protected:
    const int m_AssetsPerFile = GetParam();

    // File k: a holder (local 1) referring to locals 2 and 3 and to local 2 of file k - 1, then assets.
    void WriteFiles()
    {
        for (int k = 0; k < kFileCount; ++k)
        {
            SerializedFileWriter writer{SerializedFileWriteSettings()};
            PMHolder holder;
            holder.SetName("Holder");
            for (int i = 0; i < 3; ++i)
                holder.m_Refs[i].SetInstanceID(100 + i);
            const int32_t previousFile = k == 0 ? 0 : 1;
            AddWithReferences(writer, 1, holder, {{100, 0, 2}, {101, 0, 3}, {102, previousFile, 2}});
            if (k > 0)
                writer.AddExternal(m_Paths[k - 1].c_str());
            for (int id = 2; id < 2 + m_AssetsPerFile; ++id)
            {
                PMAsset asset;
                asset.m_Value = k * 1000 + id;
                writer.AddObject(id, asset);
            }
            m_Paths.push_back(Write(writer, ("threaded" + std::to_string(k) + ".assets").c_str()));
        }
    }

    // The loading thread: every file whole, recording the pending IDs after each.
    void LoadOnSecondThread(RecordedIDs& recorded)
    {
        GetMemoryManager().AttachThread(0);
        for (const std::string& path : m_Paths)
        {
            // The last file waits for a frame of the main thread, so that the
            // main thread integrates while this thread still reads, however
            // fast the rest went (the wait holds no lock).
            while (&path == &m_Paths.back() && recorded.mainFrames.load() == 0)
                std::this_thread::yield();
            Manager().Lock();
            LoadProgress progress;
            EXPECT_EQ(
                Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress), 0);
            dynamic_array<int32_t> pending(kMemTempAlloc);
            Manager().CollectPendingInstanceIDs(pending);
            Manager().Unlock();
            {
                std::lock_guard<std::mutex> guard(recorded.lock);
                recorded.ids.insert(recorded.ids.end(), pending.begin(), pending.end());
            }
            recorded.filesDone.fetch_add(1);
        }
        GetMemoryManager().DetachThread();
    }

    // One frame of integration on the main thread: recorded IDs until the budget is spent
    // or the integration lock is busy. Answers how many it took from the record.
    static size_t IntegrateFrame(std::vector<int32_t>& ids, size_t next, std::chrono::microseconds budget)
    {
        const auto start = std::chrono::steady_clock::now();
        while (next < ids.size() && std::chrono::steady_clock::now() - start < budget)
        {
            if (!GetPersistentManager()->TryLockIntegration())
                break;
            GetPersistentManager()->IntegratePendingObject(ids[next++]);
        }
        return next;
    }

    std::vector<std::string> m_Paths;
};

TEST_P(PersistentManagerThreaded, MainThreadIntegratesWhileTheLoadingThreadReads)
{
    WriteFiles();
    RecordedIDs recorded;
    std::thread loader([&] { LoadOnSecondThread(recorded); });

    // An on-demand load meanwhile: waits for the loading thread's file, or integrates what it read.
    const int32_t lastHolderID = Manager().InstanceIDForPathAndLocalID(m_Paths.back().c_str(), 1);
    auto* lastHolder = static_cast<PMHolder*>(DereferenceInstanceID(lastHolderID));
    ASSERT_NE(lastHolder, nullptr);

    std::vector<int32_t> ids;
    size_t next = 0;
    int frames = 0;
    for (;;)
    {
        const bool loaderDone = recorded.filesDone.load() == kFileCount;
        {
            std::lock_guard<std::mutex> guard(recorded.lock);
            ids.assign(recorded.ids.begin(), recorded.ids.end());
        }
        next = IntegrateFrame(ids, next, std::chrono::microseconds(500));
        recorded.mainFrames.store(++frames);
        if (loaderDone && next == ids.size())
            break;
    }
    loader.join();
    EXPECT_GT(frames, 1);
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);

    for (int k = 0; k < kFileCount; ++k)
    {
        auto* holder =
            static_cast<PMHolder*>(Find(Manager().InstanceIDForPathAndLocalID(m_Paths[k].c_str(), 1)));
        ASSERT_NE(holder, nullptr) << k;
        EXPECT_EQ(holder->afterLoads, 1);
        EXPECT_EQ(holder->threadedAfterLoads, 1);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(holder->resolved[i], nullptr) << k << " " << i;
            EXPECT_EQ(holder->resolved[i], Find(holder->m_Refs[i].GetInstanceID()));
        }
        for (int id = 2; id < 2 + m_AssetsPerFile; ++id)
        {
            auto* asset =
                static_cast<PMAsset*>(Find(Manager().InstanceIDForPathAndLocalID(m_Paths[k].c_str(), id)));
            ASSERT_NE(asset, nullptr) << k << " " << id;
            EXPECT_EQ(asset->m_Value, k * 1000 + id);
            EXPECT_EQ(asset->afterLoads, 1);
            EXPECT_EQ(asset->lastAfterLoadMode, 3);
        }
    }
    EXPECT_EQ(Find(lastHolderID), lastHolder);
}

INSTANTIATE_TEST_SUITE_P(AssetsPerFile, PersistentManagerThreaded, ::testing::Values(200, 2500));
} // namespace
