/*
 * Checks the registry through which plugins look up interfaces by a two-part identifier, and the
 * graphics interface registered there. That interface reports the current device's renderer and
 * keeps device event callbacks in the global callback registry. Because both registries are shared
 * by the whole process, the fixture starts from a cleaned interface registry and sets the event
 * list aside for the length of each test.
 */
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

namespace
{
class PluginInterfaceRegistryTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // Cleaning comes first because a second registration under the same identifier is ignored.
        CleanupInterfaceRegistry();
        RegisterGraphicsInterface();
        // Callbacks registered by others are put back in TearDown; starting from an empty list
        // lets the tests count from 0.
        m_Events = GetCallbackRegistry().gfxDeviceEvent;
        GetCallbackRegistry().gfxDeviceEvent = {};
    }
    void TearDown() override
    {
        GetCallbackRegistry().gfxDeviceEvent = m_Events;
        LogTest::TearDown();
    }
    static GraphicsInterface& Graphics()
    {
        return *static_cast<GraphicsInterface*>(GetInterfaceRegistry()->GetInterface(kGraphicsInterfaceGUID));
    }

    CallbackArrayOf<int32_t> m_Events;
};

int s_Value = 0;
int s_Other = 0;

TEST_F(PluginInterfaceRegistryTest, IdentifiersFindWhatWasRegisteredFirst)
{
    struct Case
    {
        InterfaceGUID guid;
        void* expected;
    };
    RegisterInterface({1, 2}, &s_Value);
    GetInterfaceRegistry()->RegisterInterface({1, 2}, &s_Other); // duplicate: the first stays
    RegisterInterface({2, 1}, &s_Other);
    // {2, 1} next to {1, 2} shows that the order of the halves matters, and {1, 1} that one
    // matching half is not enough.
    const Case cases[] = {
        {{1, 2}, &s_Value},
        {{2, 1}, &s_Other},
        {{1, 1}, nullptr},
        {{0, 0}, nullptr},
        {{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B10ull}, nullptr},
        {kGraphicsInterfaceGUID, GetInterface(kGraphicsInterfaceGUID)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetInterfaceRegistry()->GetInterface(c.guid), c.expected)
            << c.guid.high << "," << c.guid.low;
    EXPECT_NE(GetInterface(kGraphicsInterfaceGUID), nullptr);
}

TEST_F(PluginInterfaceRegistryTest, TheGraphicsInterfaceReportsTheDeviceRenderer)
{
    // 4 is the answer both without a device and with a device of kGfxRendererNone.
    EXPECT_EQ(Graphics().GetRenderer(), 4);
    {
        ScopedTestDevice device(kGfxRendererNone);
        EXPECT_EQ(Graphics().GetRenderer(), 4);
    }
    {
        ScopedTestDevice device(kGfxRendererMetal);
        EXPECT_EQ(Graphics().GetRenderer(), 16);
    }
    EXPECT_EQ(Graphics().GetRenderer(), 4);
}

// Only the addresses of these two matter, since unregistering compares pointers.
void EventA(int32_t)
{
}
void EventB(int32_t)
{
}

TEST_F(PluginInterfaceRegistryTest, DeviceEventCallbacksAreBoundedAndUnregisterByValue)
{
    GraphicsInterface& graphics = Graphics();
    graphics.UnregisterDeviceEventCallback(&EventA); // never registered: nothing happens
    EXPECT_EQ(GetCallbackRegistry().gfxDeviceEvent.GetCount(), 0u);
    // Equal callbacks are not merged: 63 times EventA and one EventB fill the 64 places.
    for (int32_t i = 0; i < 63; ++i)
        graphics.RegisterDeviceEventCallback(&EventA);
    graphics.RegisterDeviceEventCallback(&EventB);
    EXPECT_TRUE(m_Capture.entries.empty());
    graphics.RegisterDeviceEventCallback(&EventB); // the 65th
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(GetCallbackRegistry().gfxDeviceEvent.GetCount(), 64u);
    graphics.UnregisterDeviceEventCallback(&EventB);
    EXPECT_EQ(GetCallbackRegistry().gfxDeviceEvent.GetCount(), 63u);
    graphics.UnregisterDeviceEventCallback(&EventB);
    EXPECT_EQ(GetCallbackRegistry().gfxDeviceEvent.GetCount(), 63u);
}
} // namespace
