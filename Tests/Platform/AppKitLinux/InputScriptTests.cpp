/*
 * Feeds input scripts to the parser as text, and to the file loader as paths, then checks the
 * events or the exact error. A line is a frame number, a kind and its arguments; accepted events
 * come out sorted by frame. Errors begin with the line's number in the script, and the loader puts
 * the path in front. Key names are judged by a function passed in the rules, so the tests bring
 * their own.
 */
#include "Platform/AppKitLinux/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using appkit::InputScript;
using appkit::ScriptedInput;
using appkit::TouchPhase;

TEST(InputScriptTest, EventsAreReadAndOrderedByFrame)
{
    const char* text = "# a tap and a key\n"
                       "\n"
                       "3 touch 1 down 10 20.5\n"
                       "5 touch 1 up 12 20.5   # lifted\r\n"
                       "1 key down space\n"
                       "4 touch 1 move 11 20.5\n"
                       "4 key up space\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(appkit::ParseInputScript(text, script, error)) << error;
    // Seven lines give five events, since the comment and the blank line give none. Frames written
    // as 3, 5, 1, 4, 4 come out as 1, 3, 4, 4, 5.
    ASSERT_EQ(script.events.size(), 5u);
    EXPECT_EQ(script.events[0].kind, ScriptedInput::Kind::kKey);
    EXPECT_TRUE(script.events[0].keyDown);
    EXPECT_EQ(script.events[0].keyName, "space");
    EXPECT_EQ(script.events[1].frame, 3u);
    EXPECT_EQ(script.events[1].finger, 1);
    EXPECT_EQ(script.events[1].phase, TouchPhase::kBegan);
    // 20.5 has an exact float value, so plain equality works.
    EXPECT_EQ(script.events[1].location.y, 20.5f);
    // Same frame: the file's order.
    EXPECT_EQ(script.events[2].phase, TouchPhase::kMoved);
    EXPECT_EQ(script.events[3].kind, ScriptedInput::Kind::kKey);
    EXPECT_EQ(script.events[4].phase, TouchPhase::kEnded);
}

// Matches case and all, which is why "Space" is refused below while "space" passes.
bool IsTestKeyName(std::string_view name)
{
    return name == "space" || name == "left";
}

TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 touch 0 down 1 1\n", "1: the frame must be a number from 1"},
        {"x touch 0 down 1 1\n", "1: the frame must be a number from 1"},
        {"\n2 touch 0 press 1 1\n", "2: unknown touch phase \"press\""},
        {"2 touch 128 down 1 1\n", "1: the finger must be a number from 0 to 127"},
        {"2 touch 0 down 1\n", "1: expected <frame> touch <finger> down|move|up|cancel <x> <y>"},
        {"2 touch 0 down 1 y\n", "1: x and y must be finite numbers"},
        {"2 touch 0 down nan 1\n", "1: x and y must be finite numbers"},
        {"2 touch 0 down 1 inf\n", "1: x and y must be finite numbers"},
        {"2 touch 0 down -inf 1\n", "1: x and y must be finite numbers"},
        {"2 touch 0 down 1e39 1\n", "1: x and y must be finite numbers"},
        {"2 key press space\n", "1: expected <frame> key down|up <key name>"},
        {"1 key down space\n# a comment\n5 key down nosuchkey\n", "3: unknown key name \"nosuchkey\""},
        {"5 key up Space\n", "1: unknown key name \"Space\""},
        {"2 tap 1 1\n", "1: expected \"touch\", \"key\", \"rotate\" or \"text\" after the frame"},
        {"2 text\n", "1: expected <frame> text <text>"},
        {"2 text \r\n", "1: expected <frame> text <text>"},
        {"2 text # only a comment\n", "1: expected <frame> text <text>"},
        // A stray continuation byte, a cut sequence, an overlong "/", a surrogate, above U+10FFFF.
        {"1 text ok\n2 text a\x80\n", "2: the text is not UTF-8"},
        {"2 text \xC3\n", "1: the text is not UTF-8"},
        {"2 text \xC0\xAF\n", "1: the text is not UTF-8"},
        {"2 text \xE0\x80\xAF\n", "1: the text is not UTF-8"},
        {"2 text \xED\xA0\x80\n", "1: the text is not UTF-8"},
        {"2 text \xF4\x90\x80\x80\n", "1: the text is not UTF-8"},
        {"2 rotate 3\n3 rotate 0\n", "2: expected <frame> rotate <orientation 1 to 4>"},
        {"2 rotate 5\n", "1: expected <frame> rotate <orientation 1 to 4>"},
        {"2 rotate -1\n", "1: expected <frame> rotate <orientation 1 to 4>"},
        {"2 rotate left\n", "1: expected <frame> rotate <orientation 1 to 4>"},
        {"2 rotate 1 2\n", "1: expected <frame> rotate <orientation 1 to 4>"},
        {"2 rotate\n", "1: expected <frame> rotate <orientation 1 to 4>"},
        // Order errors name the line, although events are sorted by frame first.
        {"\n\n2 touch 0 move 1 1\n", "3: finger 0 is not down at frame 2"},
        {"3 touch 0 down 1 1\n2 touch 0 down 1 1\n", "1: finger 0 lands while it is down at frame 3"},
        {"2 touch 0 down 1 1\n3 touch 0 up 1 1\n4 touch 0 up 1 1\n", "3: finger 0 is not down at frame 4"},
    };
    const appkit::InputScriptRules rules{&IsTestKeyName};
    for (const Case& c : cases)
    {
        InputScript script;
        // One event put in beforehand makes a change visible: a refused parse that cleared or
        // added to the output would alter the count.
        script.events.resize(1);
        std::string error;
        EXPECT_FALSE(appkit::ParseInputScript(c.text, script, error, rules)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(script.events.size(), 1u) << "a refused script leaves the output alone";
    }
}

TEST(InputScriptTest, TextLinesKeepTheirBlanksAndEveryUtf8Length)
{
    struct Case
    {
        const char* line;
        const char* text;
    };
    // A single blank or tab after "text" is the separator and whatever follows belongs to the
    // text, so two blanks leave one in front. The blank before a "#" stays, the comment and the
    // line ending go, and a last line needs no line ending. The characters used take two, three
    // and four bytes.
    const Case cases[] = {
        {"3 text hello\n", "hello"},
        {"3 text  two  blanks \r\n", " two  blanks "},
        {"3 text caf\xC3\xA9 # with a comment\n", "caf\xC3\xA9 "},
        {"3 text \xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"3\ttext\tx", "x"},
    };
    for (const Case& c : cases)
    {
        InputScript script;
        std::string error;
        ASSERT_TRUE(appkit::ParseInputScript(c.line, script, error)) << c.line << error;
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_EQ(script.events[0].kind, ScriptedInput::Kind::kText);
        EXPECT_EQ(script.events[0].frame, 3u);
        EXPECT_EQ(script.events[0].text, c.text) << c.line;
    }
}

TEST(InputScriptTest, WithoutAKeyNameCheckAnyWordIsAKey)
{
    InputScript script;
    std::string error;
    // Parsed without rules, so the name that is refused above with a check is accepted here.
    ASSERT_TRUE(appkit::ParseInputScript("5 key down nosuchkey\n", script, error)) << error;
    EXPECT_EQ(script.events[0].keyName, "nosuchkey");
}

TEST(InputScriptTest, FilesAreReadOnlyWhenRegularAndErrorsNameFileAndLine)
{
    // A writable array, because mkdtemp puts the folder's real name over the X's.
    char pattern[] = "/tmp/orvel-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string script = folder + "/input.txt";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(script) << "1 key down space\n2 key down shift\n";
    struct Case
    {
        std::string path;
        std::string error;
    };
    // The first file is readable and fails in the parser, so its error has path and line; the
    // others are turned down as paths and have no line. "/dev/zero" has no end, so it must be
    // refused before reading starts.
    const Case cases[] = {
        {script, script + ":2: unknown key name \"shift\""},
        {"/nonexistent/input.txt", "cannot read \"/nonexistent/input.txt\": no such file"},
        {"/dev/zero", "cannot read \"/dev/zero\": a device, not a file"},
        {folder, "cannot read \"" + folder + "\": a directory, not a file"},
    };
    for (const Case& c : cases)
    {
        InputScript loaded;
        std::string error;
        EXPECT_FALSE(appkit::LoadInputScript(c.path, loaded, error, {&IsTestKeyName})) << c.path;
        EXPECT_EQ(error, c.error);
    }
    // Reached even after a failed case, as the loop uses EXPECT and does not return early.
    std::filesystem::remove_all(folder);
}
} // namespace

TEST(InputScriptNotifications, LinesAndTheirRefusals)
{
    InputScript script;
    std::string error;
    // Found without its namespace through the type of the script argument. Written as frames 3, 0,
    // 2, 4, the events come out as remote, token, error and acceleration.
    ASSERT_TRUE(ParseInputScript("3 regerror  no network \n"
                                 "0 remote {\"aps\": {}}\n"
                                 "2 token abCD\n"
                                 "4 accel 0.1 -0.2 -1\n",
                                 script, error))
        << error;
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[3].kind, ScriptedInput::Kind::kAcceleration);
    EXPECT_EQ(script.events[3].acceleration[1], -0.2f);
    EXPECT_EQ(script.events[0].kind, ScriptedInput::Kind::kRemoteNotification);
    // Frame 0 is open to notifications; the refusals below show that a token or an acceleration
    // must start from frame 1.
    EXPECT_EQ(script.events[0].frame, 0u);
    // Two hex digits make a byte, in either case: "abCD" gives 0xab and 0xcd. An odd count such as
    // "abc" is refused below.
    EXPECT_EQ(script.events[1].deviceToken, (std::vector<uint8_t>{0xab, 0xcd}));
    // Blanks at both ends are dropped here, unlike in a text line, which keeps them.
    EXPECT_EQ(script.events[2].errorDescription, "no network");

    const std::pair<const char*, const char*> refused[] = {
        {"1 remote", "1: expected <frame> remote <JSON object>"},
        {"1 remote [1]", "1: expected <frame> remote <JSON object>"},
        {"1 local {\"a\": ", "1: expected <frame> local <JSON object>: malformed JSON"},
        {"1 remote {\"a\": "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "1: expected <frame> remote <JSON object>: JSON nests deeper than 64 levels"},
        {"1 token abc", "1: expected <frame> token <hex digits, two a byte>"},
        {"1 token zz", "1: expected <frame> token <hex digits, two a byte>"},
        {"1 token", "1: expected <frame> token <hex digits, two a byte>"},
        {"0 token ab", "1: the frame must be a number from 1"},
        {"-1 remote {}", "1: the frame must be a number from 0"},
        {"1 accel 0.1 0.2", "1: expected <frame> accel <x> <y> <z>"},
        {"1 accel 0.1 nan 1", "1: expected <frame> accel <x> <y> <z>"},
        {"0 accel 0 0 1", "1: the frame must be a number from 1"},
    };
    for (const auto& [text, reason] : refused)
    {
        EXPECT_FALSE(ParseInputScript(text, script, error)) << text;
        // Only the start of the message is compared, so an error may go on with more detail after
        // the expected reason.
        EXPECT_EQ(error.substr(0, std::string(reason).size()), reason) << text;
    }
}
