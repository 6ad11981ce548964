#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"

#include "Runtime/Player/GameCenterCallbacks.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

// Game-centre answers reaching the managed platform class by method name.

namespace
{
class GameCenterScriptInvoker : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        InstallGameCenterScriptInvoker();
    }
    void TearDown() override
    {
        SetGameCenterScriptInvoker(nullptr);
        ScriptFixture::TearDown();
    }
};

TEST_F(GameCenterScriptInvoker, KnownMethodsRunWithOrWithoutArgumentAndAMissingOrMismatchedOneLogsItsName)
{
    struct Case
    {
        const char* method;
        int32_t argument;
        size_t errors;
    };
    const Case cases[] = {
        {"AuthenticateCallbackWrapper", 1, 0},
        {"TriggerResetAchievementCallback", 0, 0},
        {"TriggerUsersCallbackWrapper", kGameCenterNoArgument, 0},
        {"TriggerUsersCallbackWrapper", 5, 0},      // an argument the method does not take is left out
        {"ClearFriends", kGameCenterNoArgument, 1}, // it needs the size
        {"NoSuchCallbackWrapper", 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        m_Log.clear();
        CallGameCenterPlatform(c.method, c.argument);
        EXPECT_EQ(LogsContaining(c.method).size(), c.errors);
        EXPECT_TRUE(Exceptions().empty());
    }

    // Queued answers go the same way, one per frame.
    m_Log.clear();
    QueueGameCenterCallback("NoSuchCallbackWrapper", 0);
    QueueGameCenterCallback("ProgressCallbackWrapper", 1);
    DispatchGameCenterCallbacks();
    EXPECT_EQ(LogsContaining("NoSuchCallbackWrapper").size(), 1u);
    DispatchGameCenterCallbacks();
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
    EXPECT_EQ(m_Log.size(), 1u);
}
} // namespace
