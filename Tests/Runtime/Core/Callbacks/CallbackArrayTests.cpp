/*
 * Checks call order, capacity and edits made during a call, using callbacks that each append a
 * letter to one shared string. The callbacks are plain functions without a context argument, so
 * the fixture points a global at its own list before each test and the callbacks that edit the
 * list go through that. The last test uses the process-wide registry instead of a local list.
 */
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every test callback appends its letter, so a test reads the call order.
std::string g_Calls;
CallbackArray* g_List = nullptr;

void CallA()
{
    g_Calls += 'a';
}
void CallB()
{
    g_Calls += 'b';
}
void CallC()
{
    g_Calls += 'c';
}
void AppendCDuringCall()
{
    g_Calls += 'r';
    g_List->Register(&CallC);
}
void RemoveSelfDuringCall();
void RemoveSelfDuringCall()
{
    g_Calls += 'x';
    g_List->Unregister(&RemoveSelfDuringCall);
}

class CallbackArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        g_List = &m_List;
    }
    CallbackArray m_List;
};

TEST_F(CallbackArrayTest, InvokesInRegistrationOrderIncludingRepeats)
{
    m_List.Register(&CallB);
    m_List.Register(&CallA);
    m_List.Register(&CallB);
    m_List.Invoke();
    EXPECT_EQ(g_Calls, "bab");
}

TEST_F(CallbackArrayTest, UnregisterRemovesFirstMatchAndKeepsOrder)
{
    m_List.Register(&CallA);
    m_List.Register(&CallB);
    m_List.Register(&CallC);
    m_List.Register(&CallA);
    m_List.Unregister(&CallA);
    m_List.Invoke();
    // The entries a, b, c, a lose the leading a, which leaves b, c, a.
    EXPECT_EQ(g_Calls, "bca");
    m_List.Unregister(&CallC);
    m_List.Unregister(&CallC); // absent: nothing happens
    EXPECT_EQ(m_List.GetCount(), 2u);
}

TEST_F(CallbackArrayTest, FullListDropsTheExtraRegistrationUntilOneIsRemoved)
{
    for (uint32_t i = 0; i < kMaxCallback; ++i)
        m_List.Register(&CallA);
    // Capturing starts only after the list is full, so the message must come from this one extra
    // call.
    testing::internal::CaptureStdout();
    m_List.Register(&CallB);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Callback registration failed. Increase kMaxCallback."), std::string::npos);
    EXPECT_EQ(m_List.GetCount(), kMaxCallback);

    m_List.Unregister(&CallA);
    m_List.Register(&CallB);
    m_List.Invoke();
    // Removal frees one place and the new entry joins at the end, so kMaxCallback - 1 calls of 'a'
    // come before the single 'b'.
    EXPECT_EQ(g_Calls, std::string(kMaxCallback - 1, 'a') + "b");
}

TEST_F(CallbackArrayTest, EntryAddedDuringInvokeRunsInTheSamePass)
{
    m_List.Register(&CallA);
    m_List.Register(&AppendCDuringCall);
    m_List.Invoke();
    // The list grows from two entries to three while index 1 is running, and the pass still goes
    // on to index 2.
    EXPECT_EQ(g_Calls, "arc");
}

TEST_F(CallbackArrayTest, EntryRemovingItselfShiftsTheNextUnderTheIndex)
{
    // The count and the entries are read again after each call, so the entry
    // that moves into the removed slot is skipped in this pass.
    m_List.Register(&RemoveSelfDuringCall);
    m_List.Register(&CallB);
    m_List.Register(&CallC);
    m_List.Invoke();
    // Index 0 removes itself, CallB moves down to index 0, and the loop goes on at index 1, which
    // is now CallC.
    EXPECT_EQ(g_Calls, "xc");
    g_Calls.clear();
    m_List.Invoke();
    EXPECT_EQ(g_Calls, "bc");
}

int g_ReceivedHandle = 0;
void TakeSceneHandle(int32_t handle)
{
    g_ReceivedHandle = handle;
}

TEST(GlobalCallbacks, ListsStartEmptyAndPassTheirArguments)
{
    GlobalCallbacks& registry = GetCallbackRegistry();
    EXPECT_TRUE(registry.beforeSceneUnload.IsEmpty());
    EXPECT_TRUE(registry.cameraEvents[10].IsEmpty());
    registry.beforeSceneUnload.Register(&TakeSceneHandle);
    registry.beforeSceneUnload.Invoke(-42);
    // The registry outlives this test: an entry left here would break the IsEmpty() check above
    // when the tests are repeated in one process.
    registry.beforeSceneUnload.Unregister(&TakeSceneHandle);
    EXPECT_EQ(g_ReceivedHandle, -42);
    EXPECT_TRUE(registry.beforeSceneUnload.IsEmpty());
}
} // namespace
