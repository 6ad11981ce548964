/*
 * Checks path helpers that work purely on text, with the forward slash as separator. Tables pair
 * an input with the exact result, and most rows are edge cases: empty paths, a lone root, doubled
 * or trailing slashes, and dots in directory names. The helpers do not all treat such slashes
 * alike, so each has its own table.
 */
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include "Runtime/Core/Strings/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct PathCase
{
    const char* input;
    const char* expected;
};

struct PathPairCase
{
    const char* a;
    const char* b;
    const char* expected;
};
} // namespace

TEST(PathNameUtility, AppendPathNameLeavesOneSlashAtTheSeam)
{
    // At most one slash is dropped or added at the seam: "a//" and "b" keep both slashes, and an
    // empty side adds none.
    const PathPairCase cases[] = {
        {"a/", "/b", "a/b"},  {"a", "b", "a/b"},
        {"", "b", "b"},       {"a", "", "a"},
        {"a/", "b", "a/b"},   {"a", "/b", "a/b"},
        {"/", "/x", "/x"},    {"", "", ""},
        {"a//", "b", "a//b"}, {"dir/sub", "f.txt", "dir/sub/f.txt"},
    };
    for (const PathPairCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, ExtensionsBelongToTheLastComponent)
{
    EXPECT_EQ(AppendPathNameExtension("a/b", "txt"), "a/b.txt");
    EXPECT_EQ(AppendPathNameExtension("a/b", ""), "a/b");

    // A dot counts only after the last slash, so "dir.old/file" has no extension. A leading dot
    // does count, which makes "hidden" the extension of ".hidden".
    const PathCase extensions[] = {
        {"dir.old/file", ""}, {"a/b.tar.gz", "gz"},  {"file.", ""},
        {"noext", ""},        {".hidden", "hidden"}, {"", ""},
    };
    for (const PathCase& c : extensions)
        EXPECT_EQ(GetPathNameExtension(c.input), c.expected) << c.input;

    const PathCase deleted[] = {
        {"dir.old/file", "dir.old/file"},
        {"a/b.tar.gz", "a/b.tar"},
        {"file.", "file"},
        {"x.y/z.w", "x.y/z"},
    };
    for (const PathCase& c : deleted)
        EXPECT_EQ(DeletePathNameExtension(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, ComponentsAreSplitAtSlashes)
{
    // Trailing slashes are ignored before the last component is removed, so "a/b/" gives "a". The
    // root is never removed: "/a" and "//a" both give "/".
    const PathCase parents[] = {
        {"a/b/c", "a/b"}, {"a/b/", "a"}, {"/a", "/"},  {"name", ""},   {"a//b", "a"},
        {"/", "/"},       {"", ""},      {"//a", "/"}, {"a/b//", "a"},
    };
    for (const PathCase& c : parents)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;

    // Here a trailing slash is not ignored: "a/b/" ends in an empty component.
    const PathCase last[] = {{"a/b/c", "c"}, {"a/b/", ""}, {"name", "name"}, {"/x", "x"}};
    for (const PathCase& c : last)
        EXPECT_EQ(GetLastPathNameComponent(c.input), c.expected) << c.input;

    // A leading slash ends an empty first component, so "/x" loses only the slash. A path with a
    // single component leaves nothing.
    const PathCase first[] = {{"a/b/c", "b/c"}, {"name", ""}, {"/x", "x"}, {"a/", ""}};
    for (const PathCase& c : first)
        EXPECT_EQ(DeleteFirstPathNameComponent(c.input), c.expected) << c.input;

    // A lone "/" and a path starting with two slashes are left as they are.
    const PathCase stripped[] = {{"/a", "a"}, {"/", "/"}, {"//net/a", "//net/a"}, {"a/b", "a/b"}, {"", ""}};
    for (const PathCase& c : stripped)
        EXPECT_EQ(StripLeadingSlash(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, SeparatorsAreConvertedInPlace)
{
    std::string path = "C:\\data\\file.txt";
    ConvertSeparatorsToForwardSlash(path);
    EXPECT_EQ(path, "C:/data/file.txt");
    String engine("a\\b\\c");
    ConvertSeparatorsToForwardSlash(engine);
    EXPECT_EQ(engine, "a/b/c");
}

TEST(PathNameUtility, SkipPathPrefixSkipsThePrefixAndFollowingSlashes)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        // When true, the prefix must open the path; when false, it may be found further in, and
        // everything up to its end is skipped.
        bool atStart;
        const char* rest;
    };
    // Without a match the path itself is returned, less any leading slash: "/abs/path" gives
    // "abs/path". "As" is shorter than the prefix and comes back whole.
    const Case cases[] = {
        {"Assets//Textures/a.png", "Assets", true, "Textures/a.png"},
        {"x/Assets/b", "Assets", true, "x/Assets/b"},
        {"x/Assets/b", "Assets", false, "b"},
        {"/abs/path", "none", false, "abs/path"},
        {"As", "Assets", true, "As"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(SkipPathPrefix(c.path, c.prefix, strlen(c.prefix), c.atStart), c.rest) << c.path;
}
