#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Player/AdvertisingIdentifierRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

bool Invoke(uint32_t handle, const char* identifier, bool tracking, const char* error)
{
    s_Calls.push_back("invoke " + std::to_string(handle) + " '" + identifier + "' " + (tracking ? "1" : "0") +
                      " '" + error + "'");
    // Delegate 2 raises; the others still run.
    return handle != 2;
}

void FreeHandle(uint32_t handle)
{
    s_Calls.push_back("free " + std::to_string(handle));
}

TEST(AdvertisingIdentifierRequest, EveryWaitingDelegateIsCalledOnceAndItsHandleFreed)
{
    ExecuteInitializations();
    ASSERT_NE(GetAdvertisingIdentifierRequest(), nullptr);
    s_Calls.clear();
    SetAdvertisingDelegateCalls({&Invoke, &FreeHandle});
    EXPECT_TRUE(RequestAdvertisingIdentifierAsync(2));
    EXPECT_TRUE(RequestAdvertisingIdentifierAsync(3));
    // This platform has no advertising identifier: empty, tracking off, no error text.
    const std::vector<std::string> expected = {"invoke 2 '' 0 ''", "free 2", "invoke 3 '' 0 ''", "free 3"};
    // Handle 2 reports failure by returning false, yet it is freed like the other and handle 3
    // still gets its answer.
    EXPECT_EQ(s_Calls, expected);
    EXPECT_TRUE(GetAdvertisingIdentifierRequest()->waitingDelegates.empty());
    // Takes the test's functions out again before cleanup.
    SetAdvertisingDelegateCalls({});
    ExecuteCleanup();
    EXPECT_EQ(GetAdvertisingIdentifierRequest(), nullptr);
}
} // namespace
