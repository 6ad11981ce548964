/*
 * Checks the mapping between key codes and key names in both directions. Fixed pairs pin the edges
 * of the code ranges, a walk over the whole table shows that no name is given twice, and near
 * misses must give code 0 or an empty name.
 */
#include "Runtime/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(KeyNames, FixedNamesOfEachRange)
{
    // Numbered keys run in step with their codes: button b of joystick j is 350 + (j - 1) * 20 +
    // b, so joystick 11 button 19 is 350 + 200 + 19 = 569.
    const struct
    {
        int32_t code;
        const char* name;
    } cases[] = {
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {36, "$"},
        {38, "&"},
        {48, "0"},
        {57, "9"},
        {64, "@"},
        {91, "["},
        {92, "\\"},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {300, "numlock"},
        {306, "left ctrl"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {369, "joystick 1 button 19"},
        {370, "joystick 2 button 0"},
        {569, "joystick 11 button 19"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(KeyCodeToName(c.code), c.name) << c.code;
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << c.name;
    }
}

TEST(KeyNames, EveryNamedCodeRoundTripsAndTheRestAreEmpty)
{
    std::set<std::string> names;
    int32_t empty = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyCodeToName(code);
        if (name.empty())
        {
            ++empty;
            continue;
        }
        // A name leads back to a single code, so a duplicate would break the round trip for the
        // other one.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(KeyNameToCode(name), code) << name;
    }
    // The count catches a name gained or lost even where both directions agree.
    EXPECT_EQ(empty, 92);
    for (int32_t code : {0, 7, 10, 37, 65, 90, 123, 126, 128, 159, 297, 299})
        EXPECT_STREQ(KeyCodeToName(code), "") << code;
}

TEST(KeyNames, UnknownNamesAndCodesAnswerNothing)
{
    // Lookup is exact: case and a trailing space matter. The numbered names are each one past
    // their last, as mouse 6 is the highest.
    for (const char* name : {"", "A", "%", "Left Ctrl", "left ctrl ", "mouse 7", "joystick 12 button 0",
                             "joystick button 20", "world 96", "f16"})
        EXPECT_EQ(KeyNameToCode(name), 0) << name;
    for (int32_t code : {-1, 570, 1 << 30})
        EXPECT_STREQ(KeyCodeToName(code), "") << code;
}
