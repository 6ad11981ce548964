/*
 * Each test writes a small TOML manifest to a temporary path, runs ExpectedBasicsLines on it and
 * compares the predicted lines, or the error, with what a live FieldKinds object gives through
 * ValuesText and FieldText::Checksum. The runtime is started once for the whole suite, since the
 * tests create managed objects directly. Expect wraps a fields table in a fixed scene, so the
 * object count stays the same and the checksum alone varies with the fields. The tests run from
 * field order, through given and defaulted values, to refused input.
 */
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Samples/Check/ExpectedValues.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/FieldKinds.h"
#include "Scripts/Samples/FieldText.h"
#include "Scripts/Samples/GameAssembly.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
using calvex::NewString;
using calvex::Ref;

// The Basics sample's checker against the script it checks: the expected
// checksum a manifest gives must be the one the script logs for the same
// values, for every kind of field.
class BasicsSampleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterIncludedInternalCalls();
        calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
        for (const calvex::AssemblyEntry& entry : {GetEngineAPIAssemblyEntry(), GetSampleGameAssemblyEntry()})
            calvex::LoadAssembly(entry);
    }

    // The field order test writes no manifest; remove returns false for a missing file instead of
    // throwing, so this holds for every test.
    void TearDown() override
    {
        std::filesystem::remove(m_Path);
        calvex::ScriptingFrameSafePoint();
    }

    // A manifest whose first scene holds a FieldKinds component with the given fields table
    // (TOML inline-table body) under a root with two children, one of them nested.
    bool Expect(const std::string& fields, std::vector<std::string>& lines, std::string& error)
    {
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the checker opens it.
        std::ofstream(m_Path)
            << "[[scenes]]\npath = \"A.scene\"\n[[scenes.objects]]\nname = \"Root\"\n"
               "components = [{ type = \"MonoBehaviour\", script = \"Basics.FieldKinds\", fields = { "
            << fields
            << " } }]\nchildren = [{ name = \"A\", children = [{ name = \"B\" }] }, { name = "
               "\"C\" }]\n[[scenes.objects]]\nname = \"Other\"\n";
        return ExpectedBasicsLines(m_Path, lines, error);
    }

    // The process id keeps test processes running at the same time from overwriting each other's
    // manifest.
    std::string m_Path =
        (std::filesystem::temp_directory_path() / ("basics-" + std::to_string(getpid()) + ".toml")).string();
};

TEST_F(BasicsSampleTest, TheCheckerReadsTheFieldsInTheScriptsOrder)
{
    const calvex::ClassInfo* klass = calvex::ClassOf<FieldKinds>();
    std::vector<std::string> registered;
    // rfind with position 0 can match only at the start, so this skips names beginning with m_ and
    // keeps the rest in registration order.
    for (const auto& field : klass->fields)
        if (field->name.rfind("m_", 0) != 0)
            registered.push_back(field->name);
    std::vector<std::string> layout;
    for (const FieldKindsEntry& entry : kFieldKindsLayout)
        layout.push_back(entry.name);
    // Comparing vectors makes order count as well as names: swapping two entries on one side fails
    // here.
    EXPECT_EQ(registered, layout);
}

TEST_F(BasicsSampleTest, ManifestValuesGiveTheChecksumTheScriptLogsForThem)
{
    Ref<FieldKinds> script = calvex::New<FieldKinds>();
    script->flag = true;
    script->letter = u'Z';
    // The integers from here on mostly sit at the ends of their ranges, so a checker that narrows
    // or changes sign gives another checksum.
    script->tiny = -128;
    script->octet = 255;
    script->shortValue = -32768;
    script->wideValue = 65535;
    script->count = -7;
    script->mask = 4294967295u;
    script->big = INT64_MIN;
    // TOML integers are signed 64-bit, so this is the largest value the manifest can be relied on
    // to carry, even for an unsigned field.
    script->huge = 9223372036854775807u;
    script->ratio = 16777217.0f; // stored as 16777216: the checker must round to float too
    script->precise = 1e-300;
    script->title = NewString(std::string_view("h\xc3\xa9llo, world"));
    script->weather = Weather::Storm;
    script->waypoint = calvex::New<Waypoint>();
    script->waypoint->index = 3;
    script->waypoint->label = NewString(std::string_view("gate"));
    script->scores = calvex::List<int32_t>::New();
    for (int32_t score : {5, -1, 0})
        script->scores->Add(score);
    script->names = calvex::Array<Ref<calvex::String>>::New(2);
    script->names->At(0) = NewString(std::string_view("a"));
    script->names->At(1) = NewString(std::string_view(""));
    script->route = calvex::List<Ref<Waypoint>>::New();
    // The list shares the waypoint object, while the manifest spells it out twice; both must give
    // the same text.
    script->route->Add(script->waypoint);
    std::string text = script->ValuesText();
    // The script's target is left unset, so its line ends right after the equals sign. The 8
    // characters replaced include the newline; if no such line existed, replace would throw on
    // npos.
    text.replace(text.find("target=\n"), 8, "target=Tower\n");

    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(
        Expect("flag = true, letter = 90, tiny = -128, octet = 255, shortValue = -32768, wideValue = 65535, "
               "count = -7, mask = 4294967295, big = -9223372036854775808, huge = 9223372036854775807, "
               "ratio = 16777217.0, precise = 1e-300, title = \"h\xc3\xa9llo, world\", weather = 5, "
               "waypoint = { index = 3, label = \"gate\" }, scores = [5, -1, 0], names = [\"a\", \"\"], "
               "route = [{ index = 3, label = \"gate\" }], target = \"Tower\"",
               lines, error))
        << error;
    // The five objects are Root, its descendants A, B and C, and Other, so nested children count
    // too.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"game objects: 5", "field checksum: " + FieldText::Checksum(text),
                                        "heard OnApplicationQuit"}));
}

TEST_F(BasicsSampleTest, FieldsTheManifestLeavesOutKeepTheScriptsDefaults)
{
    Ref<FieldKinds> script = calvex::New<FieldKinds>();
    script->count = 12;
    script->ratio = 2.0f; // an integer in the manifest stands for a real
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(Expect("count = 12, ratio = 2", lines, error)) << error;
    // Index 1 is the checksum, after the object count. Only two fields are set on either side, so
    // the checker must supply the script's own defaults for the others.
    EXPECT_EQ(lines.at(1), "field checksum: " + FieldText::Checksum(script->ValuesText()));
}

TEST_F(BasicsSampleTest, ValuesOfTheWrongKindNameTheirField)
{
    struct Case
    {
        // The body of the fields table, followed by the quoted field path the error must contain.
        // Nested fields are joined with a dot, and a list element is marked by [] without its
        // index.
        const char* fields;
        const char* named;
    };
    const Case cases[] = {
        {"flag = 1", "\"flag\""},
        {"octet = -1", "\"octet\""},
        {"ratio = \"fast\"", "\"ratio\""},
        {"waypoint = [1]", "\"waypoint\""},
        {"waypoint = { index = 1.5 }", "\"waypoint.index\""},
        {"scores = [1, \"two\"]", "\"scores[]\""},
        {"names = \"a\"", "\"names\""},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines;
        std::string error;
        EXPECT_FALSE(Expect(c.fields, lines, error)) << c.fields;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.fields << ": " << error;
    }
}

TEST_F(BasicsSampleTest, AManifestWithoutTheComponentOrUnreadableIsRefused)
{
    std::vector<std::string> lines;
    std::string error;
    std::ofstream(m_Path) << "[[scenes]]\npath = \"A.scene\"\n[[scenes.objects]]\nname = \"Root\"\n";
    EXPECT_FALSE(ExpectedBasicsLines(m_Path, lines, error));
    EXPECT_NE(error.find("no FieldKinds component"), std::string::npos) << error;
    // Reopening the path truncates it, so this unclosed table header replaces the earlier manifest
    // and fails as TOML.
    std::ofstream(m_Path) << "[[scenes]\n";
    EXPECT_FALSE(ExpectedBasicsLines(m_Path, lines, error));
    EXPECT_FALSE(ExpectedBasicsLines(m_Path + ".missing", lines, error));
    // The same vector went through all three refused calls, so a refusal must not leave partial
    // lines behind.
    EXPECT_TRUE(lines.empty());
}
} // namespace
