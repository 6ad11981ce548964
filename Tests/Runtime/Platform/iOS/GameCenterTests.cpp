#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Player/GameCenterCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Achievement = appkit::GameKit::Achievement;

namespace
{
std::mutex s_CallsMutex;
std::vector<std::string> s_Calls;

void RecordCall(const char* method, int32_t argument)
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    s_Calls.push_back(std::string(method) +
                      (argument == kGameCenterNoArgument ? std::string() : " " + std::to_string(argument)));
}

std::vector<std::string> TakeCalls()
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    return std::exchange(s_Calls, {});
}

// A service that answers on a thread of its own, in the order asked.
class ThreadedGameKit final : public appkit::GameKit
{
public:
    ThreadedGameKit() : m_Thread([this] { Serve(); }) {}
    ~ThreadedGameKit() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    // Waits until every answer asked for so far was given.
    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Work.empty() && !m_Busy; });
    }

    std::vector<Achievement> achievements;
    bool loadFails = false;
    bool handOverFails = false;
    std::vector<Achievement> reported;

    bool IsLocalPlayerAuthenticated() override { return false; }
    std::optional<std::string> LocalPlayerAlias() override { return "Ada"; }
    std::optional<std::string> LocalPlayerID() override { return std::nullopt; }
    bool IsLocalPlayerUnderage() override { return true; }
    void AuthenticateLocalPlayer(std::function<void(bool)>, std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) override
    {
        Post([this, done] { done(loadFails ? std::nullopt : std::optional(achievements)); });
    }
    bool ReportAchievement(const Achievement& achievement, std::function<void(bool)> done) override
    {
        if (handOverFails)
            return false;
        Post(
            [this, achievement, done]
            {
                reported.push_back(achievement);
                done(true);
            });
        return true;
    }
    void ReportScore(int64_t, const std::string& leaderboard, std::function<void(bool)> done) override
    {
        Post([leaderboard, done] { done(!leaderboard.empty()); });
    }
    void ResetAchievements(std::function<void(bool)> done) override
    {
        Post([done] { done(true); });
    }

private:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work.push_back(std::move(work));
        }
        m_Wake.notify_one();
    }
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || !m_Work.empty(); });
            if (m_Work.empty())
                return;
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            m_Busy = true;
            lock.unlock();
            work();
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Work;
    bool m_Busy = false;
    bool m_Stop = false;
    std::thread m_Thread;
};

class GameCenterThreaded : public testing::Test
{
protected:
    void SetUp() override
    {
        GameCenter::Get().Reset();
        SetGameCenterScriptInvoker(&RecordCall);
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        TakeCalls();
    }
    void TearDown() override
    {
        appkit::SetGameKit(nullptr);
        SetGameCenterScriptInvoker(nullptr);
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        GameCenter::Get().Reset();
    }
    // Frames until the queue is empty; the calls they delivered.
    std::vector<std::string> DeliverAll()
    {
        m_Kit.Drain();
        while (GetQueuedGameCenterCallbackCount() > 0)
            DispatchGameCenterCallbacks();
        return TakeCalls();
    }

    ThreadedGameKit m_Kit;
};
} // namespace

TEST_F(GameCenterThreaded, QueuedCallbacksArriveOnePerFrameInOrder)
{
    QueueGameCenterCallback("ClearFriends", 3);
    QueueGameCenterCallback("TriggerUsersCallbackWrapper");
    QueueGameCenterCallback("ScoreCallbackWrapper", 0);
    for (const char* expected : {"ClearFriends 3", "TriggerUsersCallbackWrapper", "ScoreCallbackWrapper 0"})
    {
        DispatchGameCenterCallbacks();
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{expected});
    }
    DispatchGameCenterCallbacks();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GameCenterThreaded, ACallbackThatQueuesAnotherGetsItNextFrame)
{
    // The delivered callback reports progress, which answers 0 at once by
    // queueing: with the queue locked during the call this would deadlock.
    static int s_Delivered = 0;
    s_Delivered = 0;
    SetGameCenterScriptInvoker(
        [](const char* method, int32_t argument)
        {
            RecordCall(method, argument);
            if (++s_Delivered == 1)
                QueueGameCenterCallback("ProgressCallbackWrapper", 0);
        });
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
    DispatchGameCenterCallbacks();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"AuthenticateCallbackWrapper 1"});
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1u);
    DispatchGameCenterCallbacks();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ProgressCallbackWrapper 0"});
}

TEST_F(GameCenterThreaded, AchievementProgressIsReportedOnlyWhenItGrows)
{
    struct Case
    {
        double stored; // negative: no such achievement yet
        double progress;
        bool handOverFails;
        const char* answer;
        double cachedAfter;
    };
    const Case cases[] = {
        {80, 50, false, "ProgressCallbackWrapper 0", 50},
        {80, 90, false, "ProgressCallbackWrapper 1", 90},
        {100, 100, false, "ProgressCallbackWrapper 0", 100},
        {100, 150, false, "ProgressCallbackWrapper 0", 150},
        {-1, 10, false, "ProgressCallbackWrapper 1", 10},
        {80, 90, true, "ProgressCallbackWrapper 0", 90},
    };
    appkit::SetGameKit(&m_Kit);
    for (const Case& c : cases)
    {
        GameCenter::Get().Reset();
        m_Kit.achievements.clear();
        if (c.stored >= 0)
            m_Kit.achievements.push_back({"ach", c.stored});
        m_Kit.handOverFails = c.handOverFails;
        m_Kit.reported.clear();
        GameCenter::Get().ReportProgress("ach", c.progress); // loads the cache first
        EXPECT_EQ(DeliverAll(), std::vector<std::string>{c.answer}) << c.stored << " " << c.progress;
        const bool reported = std::string(c.answer).back() == '1';
        ASSERT_EQ(m_Kit.reported.size(), reported ? 1u : 0u);
        if (reported)
        {
            EXPECT_EQ(m_Kit.reported[0].percentComplete, c.progress);
        }
        EXPECT_EQ(GameCenter::Get().GetCachedAchievement("ach")->percentComplete, c.cachedAfter);
    }
}

TEST_F(GameCenterThreaded, AFailedLoadReportsNothing)
{
    appkit::SetGameKit(&m_Kit);
    m_Kit.loadFails = true;
    GameCenter::Get().ReportProgress("ach", 50);
    EXPECT_TRUE(DeliverAll().empty());
    EXPECT_TRUE(m_Kit.reported.empty());
}

TEST_F(GameCenterThreaded, ReportsFromTheMainThreadWhileTheServiceAnswers)
{
    appkit::SetGameKit(&m_Kit);
    GameCenter::Get().SetShowsCompletionBanner(true);
    for (int i = 0; i < 50; ++i)
    {
        GameCenter::Get().ReportProgress("a" + std::to_string(i % 5), i);
        GameCenter::Get().LoadAchievements();
        GameCenter::Get().ReportScore(i, i % 2 == 0 ? "board" : "");
    }
    const std::vector<std::string> calls = DeliverAll();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ScoreCallbackWrapper 1"), 25);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ScoreCallbackWrapper 0"), 25);
    for (const Achievement& a : m_Kit.reported)
        EXPECT_TRUE(a.showsCompletionBanner);
}

TEST_F(GameCenterThreaded, WithoutTheServiceOnlyAuthenticationAnswers)
{
    GameCenter& gc = GameCenter::Get();
    EXPECT_FALSE(gc.IsGameKitAvailable());
    gc.Authenticate();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"AuthenticateCallbackWrapper 0"}); // at once
    gc.ReportProgress("ach", 50);
    gc.ReportScore(5, "board");
    gc.ResetAllAchievements();
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
    EXPECT_FALSE(gc.IsAuthenticated());
    EXPECT_EQ(gc.GetUserName(), "");
    EXPECT_FALSE(gc.IsUnderage());

    appkit::SetGameKit(&m_Kit);
    EXPECT_EQ(gc.GetUserName(), "Ada");
    EXPECT_EQ(gc.GetUserID(), ""); // none given
    EXPECT_TRUE(gc.IsUnderage());
    gc.Authenticate();
    gc.ResetAllAchievements();
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"AuthenticateCallbackWrapper 1",
                                                      "TriggerResetAchievementCallback 1"}));
}
