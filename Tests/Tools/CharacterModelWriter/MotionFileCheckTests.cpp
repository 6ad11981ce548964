/*
 * Runs short motion texts through CheckMotionText with a fixed parameter list and checks its
 * optional result. A row either passes, and no problem may come back, or names the line and the
 * start of the message that the returned problem must carry. The texts that pass stand first in
 * the table, and the refusals follow.
 */
#include "Tools/CharacterModelWriter/MotionFileCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// message is compared as a prefix, so a row may stop before the part it does not pin down.
struct MotionCase
{
    const char* text;
    size_t line; // 0: passes
    const char* message;
};

// Every line the motion parser would read otherwise than written is refused at its line, with why; the
// model declares P and Q.
TEST(MotionFileCheckTest, PassesOnlyLinesTheParserReadsAsWritten)
{
    // Lines count from 1 and blank ones count too: "\nP=1\n-P=2\n" is refused at 3. A fade may
    // stand before the line that animates its parameter, as in the row with two fades for P, but
    // one for R, which no line animates, is refused. A layout fade leaves out the prefix: LAYOUT:X
    // is faded as X.
    const MotionCase cases[] = {
        {"# idle\n\n$fps=24\n$fadein=500\n$fadeout=0\n$fadein:P=300\nP=1,2, 3\n\tQ=-0.5\t0\n", 0, ""},
        {"P=1\r\n\r\n$fadeout:P=10\r\n", 0, ""},
        {"VISIBLE:ArmA=1,0\nLAYOUT:SCALE_X=1\nLAYOUT:X=0.5\n$fadein:X=10\n", 0, ""},
        {"$fadein:P=1\n$fadein:P=2\nP=0\n", 0, ""},
        {"# comments only\n", 0, ""},
        {"P=1e3\n", 1, "the parser stops reading \"P\" at \"e3\""},
        {"P=1\nP=+2\n", 2, "the parser stops reading \"P\" at \"+2\""},
        {"P=1.\n", 1, "the parser stops reading \"P\" at \".\""},
        {"P=.5\n", 1, "the parser stops reading"},
        {"P=1;2\n", 1, "the parser stops reading \"P\" at \";2\""},
        {"P=\n", 1, "\"P\" has no values"},
        {"P=400000000000000000000000000000000000000\n", 1, "a value of \"P\" lies beyond the float range"},
        {"FOO\n", 1, "a line without '=' adds nothing"},
        {"R=1\n", 1, "the model declares no parameter \"R\""},
        {"P =1\n", 1, "the model declares no parameter \"P \""},
        {"LAYOUT:FOO=1\n", 1, "the layout entry \"LAYOUT:FOO\" names no layout key"},
        {"1,2\n", 1, "the motion parser steps over '1'"},
        {"\nP=1\n-P=2\n", 3, "the motion parser steps over '-'"},
        {"$fps=121\n", 1, "a frame rate the parser ignores"},
        {"$fps=5\n", 1, "a frame rate the parser ignores"},
        {"$fps=\n", 1, "the directive has no value"},
        {"$fps=24,30\n", 1, "the directive holds 2 values"},
        {"$fps=2.4e1\n", 1, "the directive's value is not a plain decimal number at \"e1\""},
        {"$fps\n", 1, "a directive without '=' is ignored"},
        {"$speed=2\n", 1, "the motion parser ignores the directive \"speed\""},
        {"$fadeinx=2\n", 1, "the motion parser ignores the directive \"fadeinx\""},
        {"$fadein=-1\n", 1, "a negative fade"},
        {"$fadeout:P=-5\nP=1\n", 1, "a negative fade"},
        {"$fadein=2.5\n", 1, "a fade is a whole number"},
        {"$fadein=3000000000\n", 1, "a fade is a whole number"},
        {"P=1\n$fadein:R=5\n", 2, "a fade for \"R\", which no line of the file animates"},
        {"$fadein:=5\n", 1, "the fade's parameter \"\" is not one name"},
    };
    for (const MotionCase& motion : cases)
    {
        const auto problem = PuppetWriter::CheckMotionText(motion.text, {"P", "Q"});
        if (motion.line == 0)
        {
            // GoogleTest evaluates the streamed values only when the expectation fails, which here
            // means that problem holds a value, so the dereference is valid.
            EXPECT_FALSE(problem) << motion.text << problem->message;
            continue;
        }
        // Must be an ASSERT, as the checks below dereference problem.
        ASSERT_TRUE(problem) << motion.text;
        EXPECT_EQ(problem->line, motion.line) << motion.text;
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // test.
        EXPECT_EQ(problem->message.rfind(motion.message, 0), 0u)
            << motion.text << " gives " << problem->message;
    }
}
} // namespace
