#include "PersistentManagerTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace persisttest;

namespace
{
constexpr int kFileCount = 6;

// One load operation's view: what the loading thread recorded as pending, file by file. After the
// first file the loading thread stops until the main thread lets it go on, so the main thread
// integrates while files are still to be read however the two threads are scheduled.
struct RecordedIDs
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> ids;
    std::atomic<int> filesDone{0};
    bool goOn = false;

    void WaitForFirstFile()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return filesDone.load() > 0; });
    }
    void LetTheLoaderGoOn()
    {
        std::lock_guard<std::mutex> guard(lock);
        goOn = true;
        changed.notify_all();
    }
    void WaitToGoOn()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return goOn; });
    }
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
                recorded.filesDone.fetch_add(1);
                recorded.changed.notify_all();
            }
            if (&path == &m_Paths.front())
                recorded.WaitToGoOn();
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

    // The first file's objects are integrated while the loading thread waits with five files to read.
    std::vector<int32_t> ids;
    size_t next = 0;
    recorded.WaitForFirstFile();
    {
        std::lock_guard<std::mutex> guard(recorded.lock);
        ids = recorded.ids;
    }
    EXPECT_EQ(ids.size(), size_t(m_AssetsPerFile + 1));
    // Nothing else takes the integration lock now, so a frame ends without progress only when its
    // budget runs out before it starts; the cap ends a fault that keeps the lock taken.
    for (int frame = 0; frame < 1000000 && next < ids.size(); ++frame)
        next = IntegrateFrame(ids, next, std::chrono::microseconds(500));
    EXPECT_EQ(next, ids.size());
    EXPECT_EQ(recorded.filesDone.load(), 1);
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
    auto* firstHolder =
        static_cast<PMHolder*>(Find(Manager().InstanceIDForPathAndLocalID(m_Paths.front().c_str(), 1)));
    EXPECT_TRUE(firstHolder != nullptr && firstHolder->afterLoads == 1);
    recorded.LetTheLoaderGoOn(); // before any assertion can return, so the loading thread always ends

    // An on-demand load meanwhile: waits for the loading thread's file, or integrates what it read.
    const int32_t lastHolderID = Manager().InstanceIDForPathAndLocalID(m_Paths.back().c_str(), 1);
    auto* lastHolder = static_cast<PMHolder*>(DereferenceInstanceID(lastHolderID));
    ASSERT_NE(lastHolder, nullptr);

    for (;;)
    {
        const bool loaderDone = recorded.filesDone.load() == kFileCount;
        {
            std::lock_guard<std::mutex> guard(recorded.lock);
            ids.assign(recorded.ids.begin(), recorded.ids.end());
        }
        next = IntegrateFrame(ids, next, std::chrono::microseconds(500));
        if (loaderDone && next == ids.size())
            break;
    }
    loader.join();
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
