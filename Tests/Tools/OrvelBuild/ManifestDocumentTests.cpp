/*
 * Runs small manifests through ManifestDifference and checks that both ways of reading agree, and
 * into how many blocks each text was split. One table holds texts that parse, the other texts that
 * fail. The count matters as much as the agreement: a reader that never split a text would agree
 * with the whole parse every time, and only the expected number of blocks would show it.
 */
#include "ManifestAgreement.h"

#include <gtest/gtest.h>

#include <span>

namespace
{
struct SplitCase
{
    const char* name;
    std::string text;
    size_t blocks; // how many blocks the text is read in (0: whole)
};

const std::string kScenes = "[bundle]\nidentifier = \"a\"\n[[scenes]]\npath = \"A\"\n";

// Each manifest parses block by block to what the whole text parses to, value by value at the
// same lines, or fails with the same first error at the same line.
void ExpectAgreement(std::span<const SplitCase> cases)
{
    for (const SplitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t blocks = 0;
        // Comparing with "" rather than asking for a bool makes a failure print where the two
        // readings part.
        EXPECT_EQ(manifestagreement::ManifestDifference(c.text, &blocks), "");
        EXPECT_EQ(blocks, c.blocks);
    }
}

TEST(ManifestDocument, BlocksParseToTheWholeTextsValuesAtTheirLines)
{
    // Two entries turn on how strings end. In the second, t is written a\""": the backslash takes
    // one quote, the two left cannot close the string, and the header on the next line is still
    // text. In the third, five quotes after x are two of the string's own and three that close it,
    // so the header after b is a real one and makes the second block.
    const SplitCase cases[] = {
        {"objects of two scenes, with tables of their own",
         kScenes + "[[scenes.objects]]\nname = \"A\"\n[[scenes.objects.children]]\nname = \"B\"\n"
                   "[scenes.objects.children.extra]\nx = 1\n[[scenes.objects]]\nname = \"C\"\n"
                   "[[scenes]]\npath = \"B\"\n[[scenes.objects]]\nname = \"D\"\n[[assets]]\nname = \"e\"\n",
         3},
        {"a header line inside multi-line strings, an array and a comment",
         kScenes +
             "[[scenes.objects]]\nname = \"\"\"\n[[scenes.objects]]\nx\"\"\"\nlabel = '''\n"
             "[[scenes.objects]]'''\n# [[scenes.objects]]\nm = [\n[1],\n[[2]],\n]\n"
             "t = \"\"\"a\\\"\"\"\n[[scenes.objects]]\n\"\"\"\nu = \"\"\"x\\\n[[scenes.objects]]\"\"\"\n"
             "[[scenes.objects]]\nname = \"q\\\"[[scenes.objects]]\"\n",
         2},
        {"quotes end a multi-line string only three at a time",
         kScenes + "[[scenes.objects]]\na = \"\"\"x\"\"\"\"\"\nb = '''y''''\n[[scenes.objects]]\n", 2},
        {"quoted keys, spaces and comments in headers, CRLF lines",
         kScenes + "[[ scenes . \"objects\" ]] # one\r\nname = \"A\"\r\n[[scenes.'objects']]\r\n[ "
                   "scenes.objects.t ]\r\nk = 1\r\n",
         2},
        {"tables after the blocks stay in the rest",
         kScenes +
             "[[scenes.objects]]\nname = \"A\"\n[player]\ncompanyName = \"x\"\n[[scenes]]\npath = \"B\"\n",
         1},
        {"a scene's objects as inline tables are not blocks",
         kScenes + "objects = [{ name = \"A\" }, { name = \"B\" }]\n[[scenes]]\npath = \"B\"\n", 0},
        // Read whole: what a block alone could not show to mean the same.
        {"a header reaching into the last object from outside its block",
         kScenes + "[[scenes.objects]]\nname = \"A\"\n[player]\n[scenes.objects.fields]\nx = 1\n", 0},
        {"an object before any scene", "[[scenes.objects]]\nname = \"A\"\n[[scenes]]\npath = \"A\"\n", 0},
        {"escapes in a quoted header key", kScenes + "[[scenes.\"obj\\u0065cts\"]]\nname = \"A\"\n", 0},
        {"a byte-order mark", "\xEF\xBB\xBF" + kScenes + "[[scenes.objects]]\n", 0},
        {"well-formed UTF-8",
         kScenes + "[[scenes.objects]]\nname = \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE\"\n", 1},
    };
    ExpectAgreement(cases);
}

TEST(ManifestDocument, BlocksFailAsTheWholeTextFailsAtTheSameLine)
{
    const SplitCase cases[] = {
        {"a table defined before and after the blocks",
         kScenes + "[[scenes.objects]]\nname = \"A\"\n[[scenes.objects]]\n[bundle]\nversion = \"1\"\n", 2},
        {"a key twice in the third block",
         kScenes + "[[scenes.objects]]\n[[scenes.objects]]\n[[scenes.objects]]\nname = \"A\"\nname = \"B\"\n",
         3},
        {"a syntax error in the third block, the rest fine",
         kScenes + "[[scenes.objects]]\n[[scenes.objects]]\n[[scenes.objects]]\nname = \n[player]\n", 3},
        {"a block's error comes before a later error of the rest",
         kScenes + "[[scenes.objects]]\nname = =\n[player]\nx = \n", 1},
        {"the rest's error comes before a later block's", kScenes + "x = \n[[scenes.objects]]\nname = =\n",
         1},
        {"objects given inline and by blocks", kScenes + "objects = []\n[[scenes.objects]]\nname = \"A\"\n",
         1},
        {"objects as a table", kScenes + "[scenes.objects]\n[[scenes.objects]]\n", 0},
        {"scenes as a table", "[scenes]\n[[scenes.objects]]\n", 0},
        {"a string that never ends", kScenes + "[[scenes.objects]]\nname = \"\"\"\n[[scenes.objects]]\n", 0},
        {"an array that never ends", kScenes + "[[scenes.objects]]\nm = [\n[[scenes.objects]]\n", 0},
        // Where the reader reports a bad UTF-8 sequence depends on its place in the whole text.
        {"a syntax error at a block's end before bad UTF-8",
         kScenes + "[[scenes.objects]]\nname = \"A\" x\n[player]\nk = \"\xFF\"\n", 0},
        {"an overlong form", kScenes + "[[scenes.objects]]\nname = \"\xC0\xAF\"\n", 0},
        {"a surrogate", kScenes + "[[scenes.objects]]\nname = \"\xED\xA0\x80\"\n", 0},
        {"a sequence cut short by the end", kScenes + "[[scenes.objects]]\nname = \"\xE2\x82", 0},
    };
    ExpectAgreement(cases);
}
} // namespace
