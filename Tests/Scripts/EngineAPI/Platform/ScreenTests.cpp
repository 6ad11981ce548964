/*
 * Drives the static screen properties scripts use, first with no ScreenManager and then with a
 * live one, and compares the answers with the manager's own. The platform hooks are installed
 * before the manager is created, and the manager is destroyed at the end so that later tests start
 * without one.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/Platform/Screen.h"

namespace
{
using OrvelEngine::Screen;

class ScreenBindings : public ScriptFixture
{
};

TEST_F(ScreenBindings, PropertiesReadAndWriteTheScreenManagerAndAnswerNothingWithoutOne)
{
    // A manager left by an earlier test would make the zero and false checks below meaningless.
    ASSERT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(Screen::get_width(), 0);
    EXPECT_FALSE(Screen::get_autorotateToPortrait());
    Screen::set_orientation(3); // nothing to request it from

    InstallPlayerPlatformHooksIPhone();
    CreateScreenManager();
    ASSERT_NE(GetScreenManagerPtr(), nullptr);
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(Screen::get_width(), screen.GetWidth());
    EXPECT_EQ(Screen::get_height(), screen.GetHeight());
    EXPECT_EQ(Screen::get_dpi(), screen.GetDPI());
    Screen::set_orientation(3);
    EXPECT_EQ(screen.GetRequestedOrientation(), 3) << "setting the orientation requests it";
    EXPECT_EQ(Screen::get_orientation(), screen.GetScreenOrientation());

    struct Flag
    {
        bool (*get)();
        void (*set)(bool);
        uint32_t bit;
    };
    const Flag flags[] = {
        {&Screen::get_autorotateToPortrait, &Screen::set_autorotateToPortrait, 1},
        {&Screen::get_autorotateToPortraitUpsideDown, &Screen::set_autorotateToPortraitUpsideDown, 2},
        {&Screen::get_autorotateToLandscapeLeft, &Screen::set_autorotateToLandscapeLeft, 4},
        {&Screen::get_autorotateToLandscapeRight, &Screen::set_autorotateToLandscapeRight, 8}};
    for (const Flag& flag : flags)
    {
        // Going false, true, false forces a real set and a real clear whatever the mask held at
        // first.
        for (bool allowed : {false, true, false})
        {
            // Sampled before the write: with a mask of 15 and bit 4 this is 11, and it must still
            // be 11 afterwards.
            const uint32_t others = screen.GetAllowedOrientationMask() & ~flag.bit;
            flag.set(allowed);
            EXPECT_EQ(flag.get(), allowed) << flag.bit;
            EXPECT_EQ((screen.GetAllowedOrientationMask() & flag.bit) != 0, allowed) << flag.bit;
            EXPECT_EQ(screen.GetAllowedOrientationMask() & ~flag.bit, others)
                << "the other orientations stay";
        }
    }
    DestroyScreenManager();
}
} // namespace
