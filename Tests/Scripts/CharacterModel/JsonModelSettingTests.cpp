/*
 * Reads a model description from JSON text and checks its names, files, hit areas, motions, layout
 * and starting values. One full description serves most tests, and an empty object shows what the
 * getters return when their members are absent. Small helpers turn strings and string arrays into
 * plain text with nulls spelled out, so a result compares in one line. The last test tells
 * refusals apart by exception class.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"

#include <functional>
#include <string>

namespace
{
using Puppet::JsonModelSetting;
using ModelSettings = CharacterModelFixture;

// Later tests rely on its irregular entries: a fade of 0, texts where a fade and a visibility
// expect numbers, a fade with a fraction, and a second idle motion that gives only a file.
constexpr std::u16string_view kFull =
    u"{\"name\":\"Mira\",\"model\":\"mira.moc\",\"textures\":[\"t0.png\",\"t1.png\"],"
    u"\"hitAreas\":[{\"id\":\"D_HEAD\",\"name\":\"head\"}],"
    u"\"physics\":\"physics.json\",\"pose\":\"pose.json\","
    u"\"expressions\":[{\"name\":\"smile\",\"file\":\"e/smile.json\"},"
    u"{\"name\":\"sad\",\"file\":\"e/sad.json\"}],"
    u"\"motions\":{\"idle\":[{\"file\":\"m/idle0.mtn\",\"sound\":\"s/v_K1.wav\","
    u"\"fadeIn\":0,\"fadeOut\":\"slow\"},{\"file\":\"m/idle1.mtn\"}],"
    u"\"tap\":[{\"file\":\"m/tap.mtn\",\"fadeIn\":250.9}]},"
    u"\"layout\":{\"width\":2,\"center_x\":-0.5},"
    u"\"initialParameters\":[{\"id\":\"PARAM_A\",\"value\":0.25}],"
    u"\"initialPartVisibilities\":[{\"id\":\"PART_A\",\"value\":1},"
    u"{\"id\":\"PART_B\",\"value\":\"no\"}]}";

calvex::Ref<calvex::String> T(const char* text)
{
    return calvex::NewString(text);
}

// Null gets a text of its own, so it stays distinct from an empty string and is not dereferenced.
std::string S(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// A semicolon follows each entry, as in "t0.png;t1.png;". An empty array gives an empty text and a
// null one "<null>", which keeps the two apart.
std::string Joined(const calvex::Ref<Puppet::IModelSetting::Texts>& texts)
{
    if (texts.IsNull())
        return "<null>";
    std::string joined;
    for (uint32_t i = 0; i < texts->Length(); ++i)
        joined += S((*texts)[i]) + ";";
    return joined;
}

TEST_F(ModelSettings, EveryGetterReadsItsMember)
{
    const calvex::Ref<JsonModelSetting> setting = JsonModelSetting::New(kFull);
    EXPECT_EQ(S(setting->GetModelName()), "Mira");
    EXPECT_EQ(S(setting->GetModelFile()), "mira.moc");
    EXPECT_EQ(setting->GetTextureNum(), 2);
    EXPECT_EQ(S(setting->GetTextureFile(1)), "t1.png");
    EXPECT_EQ(Joined(setting->GetTextureFiles()), "t0.png;t1.png;");
    EXPECT_EQ(setting->GetHitAreasNum(), 1);
    EXPECT_EQ(S(setting->GetHitAreaID(0)) + " " + S(setting->GetHitAreaName(0)), "D_HEAD head");
    EXPECT_EQ(S(setting->GetPhysicsFile()) + " " + S(setting->GetPoseFile()), "physics.json pose.json");
    EXPECT_EQ(setting->GetExpressionNum(), 2);
    EXPECT_EQ(S(setting->GetExpressionName(1)) + " " + S(setting->GetExpressionFile(1)), "sad e/sad.json");
    EXPECT_EQ(Joined(setting->GetExpressionNames()), "smile;sad;");
    EXPECT_EQ(Joined(setting->GetExpressionFiles()), "e/smile.json;e/sad.json;");
    // The groups come in the order in which the description lists them.
    EXPECT_EQ(Joined(setting->GetMotionGroupNames()), "idle;tap;");
    EXPECT_EQ(setting->GetInitParamNum(), 1);
    EXPECT_EQ(S(setting->GetInitParamID(0)), "PARAM_A");
    EXPECT_EQ(setting->GetInitParamValue(0), 0.25f);
    EXPECT_EQ(setting->GetInitPartsVisibleNum(), 2);
    EXPECT_EQ(S(setting->GetInitPartsVisibleID(1)), "PART_B");
    EXPECT_EQ(setting->GetInitPartsVisibleValue(0), 1.0f);
    EXPECT_EQ(setting->GetInitPartsVisibleValue(1), 0.0f); // not a number
}

TEST_F(ModelSettings, MotionEntriesFallBackOnlyWhereTheyGiveNothing)
{
    struct Case
    {
        const char* group;
        int32_t index;
        const char* file;
        const char* sound;
        int32_t fadeIn, fadeOut;
    };
    const calvex::Ref<JsonModelSetting> full = JsonModelSetting::New(kFull);
    const calvex::Ref<JsonModelSetting> empty = JsonModelSetting::New(u"{}");
    for (const Case& c : {
             Case{"idle", 0, "m/idle0.mtn", "s/v_K1.wav", 0, 0}, // 0 stays 0; a text reads as 0
             Case{"idle", 1, "m/idle1.mtn", "<null>", 1000, 1000},
             Case{"tap", 0, "m/tap.mtn", "<null>", 250, 1000},
         })
    {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.index));
        EXPECT_EQ(S(full->GetMotionFile(T(c.group), c.index)), c.file);
        EXPECT_EQ(S(full->GetMotionSound(T(c.group), c.index)), c.sound);
        // A missing fade reads as 1000. One that is present is used even when it is 0, and 250.9
        // loses its fraction and reads as 250.
        EXPECT_EQ(full->GetMotionFadeIn(T(c.group), c.index), c.fadeIn);
        EXPECT_EQ(full->GetMotionFadeOut(T(c.group), c.index), c.fadeOut);
        // Without motions: nothing, and the default fades.
        EXPECT_EQ(empty->GetMotionNum(T(c.group)), 0);
        EXPECT_EQ(S(empty->GetMotionFile(T(c.group), c.index)), "<null>");
        EXPECT_EQ(S(empty->GetMotionSound(T(c.group), c.index)), "<null>");
        EXPECT_EQ(empty->GetMotionFadeIn(T(c.group), c.index), 1000);
        EXPECT_EQ(empty->GetMotionFadeOut(T(c.group), c.index), 1000);
    }
    EXPECT_EQ(full->GetMotionNum(T("idle")), 2);
    EXPECT_EQ(full->GetMotionNum(T("absent")), 0);
    // An unknown group has a null file here, but asking for its sound raises an exception, as the
    // last test shows.
    EXPECT_EQ(S(full->GetMotionFile(T("absent"), 0)), "<null>");
    EXPECT_EQ(Joined(empty->GetMotionGroupNames()), "<null>");
    // A motions object without groups gives null, the same as no motions at all.
    EXPECT_EQ(Joined(JsonModelSetting::New(u"{\"motions\":{}}")->GetMotionGroupNames()), "<null>");
}

TEST_F(ModelSettings, AnEmptyDescriptionReadsAsNothing)
{
    const calvex::Ref<JsonModelSetting> setting = JsonModelSetting::New(u"{}");
    // An absent name or file reads as null, not as an empty string.
    EXPECT_EQ(S(setting->GetModelName()) + S(setting->GetModelFile()) + S(setting->GetPhysicsFile()) +
                  S(setting->GetPoseFile()),
              "<null><null><null><null>");
    EXPECT_EQ(setting->GetTextureNum() + setting->GetHitAreasNum() + setting->GetExpressionNum() +
                  setting->GetInitParamNum() + setting->GetInitPartsVisibleNum(),
              0);
    // Both arrays exist but hold nothing; a null one would have added "<null>".
    EXPECT_EQ(Joined(setting->GetTextureFiles()) + Joined(setting->GetExpressionNames()), "");
}

TEST_F(ModelSettings, TheLayoutIsCopiedIntoTheCallersMap)
{
    const calvex::Ref<Puppet::OrderedMap> layout = Puppet::OrderedMap::New();
    // The full description has no height, so this entry has to survive; its width of 2 replaces
    // the 9 set here.
    layout->Set(u"height", calvex::Boxed<float>::New(3.0f));
    layout->Set(u"width", calvex::Boxed<float>::New(9.0f));
    // Without a layout the call returns false and the map keeps its two entries.
    EXPECT_FALSE(JsonModelSetting::New(u"{}")->GetLayout(layout));
    EXPECT_EQ(layout->Count(), 2);
    EXPECT_TRUE(JsonModelSetting::New(kFull)->GetLayout(layout));
    // A wrong count ends the test here, before the entries are looked up and dereferenced.
    ASSERT_EQ(layout->Count(), 3);
    // The cast is unchecked, so an entry read this way has to be a boxed float. The width, written
    // as the whole number 2, is stored as one too.
    const auto number = [&](std::u16string_view key)
    { return static_cast<calvex::Boxed<float>*>(layout->Find(key))->Get(); };
    EXPECT_EQ(number(u"height"), 3.0f);
    EXPECT_EQ(number(u"width"), 2.0f);
    EXPECT_EQ(number(u"center_x"), -0.5f);
}

TEST_F(ModelSettings, IndexesOutsideTheirListsAndNonObjectsAreRefused)
{
    const calvex::Ref<JsonModelSetting> full = JsonModelSetting::New(kFull);
    const calvex::Ref<JsonModelSetting> empty = JsonModelSetting::New(u"{}");
    // Keeps the text before the first colon, which is the exception's class, so the wording of the
    // message does not matter. Without a colon, find returns npos and substr keeps the whole text.
    const auto raisedClass = [](const std::function<void()>& call)
    {
        const std::string raised = Raised(call);
        return raised.substr(0, raised.find(':'));
    };
    // Where the list exists, a bad index is out of range: with two textures, 2 is the first one
    // past the end. Where the list or the motion group is missing, even index 0 raises the JSON
    // exception instead.
    EXPECT_EQ(raisedClass([&] { full->GetTextureFile(2); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(raisedClass([&] { full->GetInitParamValue(-1); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(raisedClass([&] { empty->GetHitAreaName(0); }), "Puppet.JsonException");
    EXPECT_EQ(raisedClass([&] { full->GetMotionSound(T("absent"), 0); }), "Puppet.JsonException");
    EXPECT_EQ(raisedClass([&] { full->GetMotionFadeIn(T("idle"), 2); }), "System.IndexOutOfRangeException");
    // The root has to be an object, so an array is refused on creation even if it holds one. Text
    // that breaks off before a value is refused in the same way.
    EXPECT_EQ(raisedClass([] { JsonModelSetting::New(u"[{}]"); }), "Puppet.JsonException");
    EXPECT_EQ(raisedClass([] { JsonModelSetting::New(u"{\"name\":"); }), "Puppet.JsonException");
}
} // namespace
