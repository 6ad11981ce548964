/*
 * Turns a description into a character's files with the writer, loads them with the runtime's own
 * readers and compares the result with the description. SetUp does the writing anew for each test:
 * m_Read holds the expected side, m_Files the written side, and TextNamed leads from a name in the
 * setting to the written text. Two further tests leave the description aside. One sends floats and
 * a string of escapes through JSON, and the other feeds random motion texts to the motion parser
 * and to AsWritten, a second and simpler reading, and demands the same result from both.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/PhysicsHair.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Tools/CharacterModelWriter/CharacterFiles.h"
#include "Tools/CharacterModelWriter/JsonText.h"
#include "Tools/CharacterModelWriter/MotionFileCheck.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using namespace Puppet;
namespace W = PuppetWriter;

// Every kind of value the character's files carry, in a folder with the motion files and voices.
constexpr const char* kDescription =
    "canvas = [64, 64]\n"
    "textures = [{ number = 0, png = \"t.png\" }, { number = 1, png = \"u.png\" }]\n"
    "parameters = [{ id = \"P\", min = 0, max = 1 }, { id = \"Q\", min = -1, max = 1 }]\n"
    "[[parts]]\n"
    "id = \"ArmA\"\n"
    "drawables = [{ id = \"Hand\", texture = 0, pixels = [0, 0, 1, 1], rect = [0, 0, 1, 1] }]\n"
    "[[parts]]\n"
    "id = \"ArmB\"\n"
    "[[parts]]\n"
    "id = \"Sleeve\"\n"
    "[setting]\n"
    "name = \"Round \\\"trip\\\"\\t\\u00e9\"\n"
    "hitAreas = [{ name = \"Body\", drawable = \"Hand\" }, { name = \"Hand\", drawable = \"Hand\" }]\n"
    "initialParameters = [{ id = \"Q\", value = -0.1 }, { id = \"P\", value = 0.3333333 }]\n"
    "initialParts = [{ id = \"Sleeve\", opacity = 0.7 }]\n"
    "layout = { width = 2.5, center_x = -0.125 }\n"
    "[[expressions]]\n"
    "name = \"mixed\"\n"
    "fadeIn = 0\n"
    "fadeOut = 250\n"
    "params = [{ id = \"P\", value = 0.6, calc = \"set\" }, { id = \"Q\", value = 15, def = 10 },\n"
    "  { id = \"P\", value = 0.5, calc = \"multiply\", def = 2 }]\n"
    "[[expressions]]\n"
    "name = \"still\"\n"
    "[[motions]]\n"
    "group = \"idle\"\n"
    "file = \"idle.mtn\"\n"
    "[[motions]]\n"
    "group = \"tap\"\n"
    "file = \"tap.mtn\"\n"
    "sound = \"hi.wav\"\n"
    "line = \"HI\"\n"
    "fadeIn = 0\n"
    "fadeOut = 400\n"
    "[[motions]]\n"
    "group = \"idle\"\n"
    "file = \"tap.mtn\"\n"
    "sound = \"hi.wav\"\n"
    "[[physics]]\n"
    "length = 0.25\n"
    "resistance = 0.4\n"
    "mass = 0.15\n"
    "sources = [{ id = \"P\", kind = \"x\", scale = 0.01, weight = 1 }, { id = \"Q\", kind = \"angle\", "
    "scale = "
    "-2.5, weight = 0.3 }]\n"
    "targets = [{ id = \"Q\", kind = \"angle\", scale = 1.5, weight = 1 }, { id = \"P\", kind = "
    "\"angleVelocity\", "
    "scale = 0.1, weight = 0.5 }]\n"
    "[pose]\n"
    "fade = 300\n"
    "[[pose.groups]]\n"
    "parts = [{ id = \"ArmA\", link = [\"Sleeve\"] }, { id = \"ArmB\" }]\n"
    "[[pose.groups]]\n"
    "parts = [{ id = \"Sleeve\" }]\n";

// P has three values and Q two, parted by a comma, a comma with a space, and a tab. The fade for Q
// stands before the line that defines Q, so a reader has to hold it until the parameter is known.
constexpr const char* kIdle = "# idle\n$fps=24\n$fadein=500\n$fadeout:Q=120\nP=0,0.25, 1\nQ=-0.5\t0.75\n";
// The description uses this text twice, once in each group, and only the use in "tap" has a line
// and fades of its own.
constexpr const char* kTap = "$fadeout=0\nVISIBLE:ArmB=1\nLAYOUT:SCALE_X=1.5,2\nP=1\n";

// A null string becomes visible text, so a missing value shows up as an ordinary mismatch. The
// sound check on the first idle motion depends on this.
std::string S(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// Copies byte for byte and adds no terminator, so the array is exactly as long as the text, and
// empty text gives an empty array.
Ref<calvex::Array<uint8_t>> Bytes(const std::string& text)
{
    Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<uint32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

class CharacterFilesRoundTrip : public CharacterModelFixture
{
protected:
    void SetUp() override
    {
        CharacterModelFixture::SetUp();
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/orvel-character-round-trip-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // 4 x 4 pixels of four channels make 64 bytes, each 255, which is opaque white.
        std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        for (const char* png : {"t.png", "u.png"})
        {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = 4;
            image.height = 4;
            image.format = PNG_FORMAT_RGBA;
            // The call returns zero on failure. The first 0 keeps the 8-bit samples as they are,
            // and the second, the row stride, tells libpng that rows follow each other without
            // padding.
            ASSERT_NE(
                png_image_write_to_file(&image, (m_Folder + "/" + png).c_str(), 0, rgba.data(), 0, nullptr),
                0);
        }
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // on disk before ReadDescription runs.
        std::ofstream(m_Folder + "/idle.mtn") << kIdle;
        std::ofstream(m_Folder + "/tap.mtn") << kTap;
        std::ofstream(m_Folder + "/hi.wav") << "RIFF";
        std::ofstream(m_Folder + "/c.toml") << kDescription;
        m_Read = W::ReadDescription(m_Folder + "/c.toml");
        // A fatal failure here leaves SetUp before anything is written, and gtest then skips the
        // test body but still runs TearDown.
        ASSERT_FALSE(m_Read.error) << m_Read.error->Describe();
        // "c" comes back in the setting test as the model file c.moc, and the texture names come
        // back unchanged.
        m_Files = W::WriteCharacterFiles(m_Read.description, "c", {"t.png", "u.png"});
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        CharacterModelFixture::TearDown();
    }

    // The written text the setting names by a name, found as the resource platform finds it.
    const std::string& TextNamed(const Ref<calvex::String>& name) const
    {
        std::string resource = S(name);
        // Cuts out each occurrence of the suffix and searches again from the start, because the
        // written texts are listed under names without it.
        for (size_t at = resource.find(kResourceBytesSuffix); at != std::string::npos;
             at = resource.find(kResourceBytesSuffix))
            resource.erase(at, std::strlen(kResourceBytesSuffix));
        for (const W::CharacterText& text : m_Files.texts)
            if (text.resource == resource)
                return text.text;
        // ASSERT macros need a function that returns void, so this records the failure and still
        // has to return a reference. The caller goes on with the setting's text, and mismatches
        // that follow a "no file" message come from that.
        ADD_FAILURE() << "no file " << resource;
        return m_Files.setting.text;
    }

    std::string m_Folder;
    // Kept for the whole test because the tests take their expected values from its description by
    // reference.
    W::DescriptionRead m_Read;
    W::CharacterFiles m_Files;
};

TEST_F(CharacterFilesRoundTrip, TheSettingReadsBackToTheDescription)
{
    const W::CharacterRecords& character = m_Read.description.character;
    calvex::InvocationScope scope;
    const Ref<JsonModelSetting> setting =
        calvex::New<JsonModelSetting>(calvex::NewString(m_Files.setting.text));
    EXPECT_EQ(S(setting->GetModelName()), character.name);
    EXPECT_EQ(S(setting->GetModelFile()), "c.moc");
    ASSERT_EQ(setting->GetTextureNum(), 2);
    EXPECT_EQ(S(setting->GetTextureFile(1)), "u.png");
    ASSERT_EQ(setting->GetHitAreasNum(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Both areas name the drawable "Hand" and differ only in their own name, so areas have to
        // be kept by index and not by drawable.
        EXPECT_EQ(S(setting->GetHitAreaID(i)), character.hitAreas[size_t(i)].drawable);
        EXPECT_EQ(S(setting->GetHitAreaName(i)), character.hitAreas[size_t(i)].name);
    }
    ASSERT_EQ(setting->GetInitParamNum(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        // The description lists Q before P here, the reverse of its parameter list, and that order
        // has to survive.
        EXPECT_EQ(S(setting->GetInitParamID(i)), character.initialParameters[size_t(i)].id);
        // The floats are compared exactly, without a tolerance: -0.1 and 0.3333333 must come back
        // with the same value the description holds.
        EXPECT_EQ(setting->GetInitParamValue(i), character.initialParameters[size_t(i)].value);
    }
    ASSERT_EQ(setting->GetInitPartsVisibleNum(), 1);
    EXPECT_EQ(S(setting->GetInitPartsVisibleID(0)), "Sleeve");
    EXPECT_EQ(setting->GetInitPartsVisibleValue(0), 0.7f);
    const Ref<OrderedMap> layout = OrderedMap::New();
    ASSERT_TRUE(setting->GetLayout(layout));
    ASSERT_EQ(layout->Count(), 2);
    // The description gives width first, yet center_x is the first key read back, so layout keys
    // don't keep the order of the description.
    EXPECT_EQ(S(layout->KeyAt(0)), "center_x");
    // The cast isn't checked at run time. It relies on the layout holding its numbers as boxed
    // floats.
    EXPECT_EQ(static_cast<calvex::Boxed<float>*>(layout->Find(u"width"))->Get(), 2.5f);
    ASSERT_EQ(setting->GetExpressionNum(), 2);
    EXPECT_EQ(S(setting->GetExpressionName(1)), "still");
    // Groups in the description's order, each motion's fades only where it gives them.
    const Ref<IModelSetting::Texts> groups = setting->GetMotionGroupNames();
    ASSERT_FALSE(groups.IsNull());
    ASSERT_EQ(groups->Length(), 2u);
    EXPECT_EQ(S((*groups)[0]), "idle");
    const Ref<calvex::String> idle = (*groups)[0];
    const Ref<calvex::String> tap = (*groups)[1];
    // The description lists idle, tap, idle. The two idle motions are gathered into one group and
    // keep their order, so idle.mtn is index 0 and tap.mtn index 1.
    ASSERT_EQ(setting->GetMotionNum(idle), 2);
    ASSERT_EQ(setting->GetMotionNum(tap), 1);
    // The motion text must arrive whole, with its comment line and its spacing, since it is
    // compared with the source text and not with a parsed form.
    EXPECT_EQ(TextNamed(setting->GetMotionFile(idle, 0)), kIdle);
    EXPECT_EQ(TextNamed(setting->GetMotionFile(tap, 0)), kTap);
    EXPECT_EQ(S(setting->GetMotionSound(idle, 0)), "<null>");
    // Voices are numbered in group order and not in the description's order: the idle motion is
    // described after the tap one but gets 0. The one source file hi.wav yields two voices, and a
    // motion with a line has that line added to its voice name, as in voice1_HI.
    EXPECT_EQ(S(setting->GetMotionSound(idle, 1)), "sounds/voice0.wav");
    EXPECT_EQ(S(setting->GetMotionSound(tap, 0)), "sounds/voice1_HI.wav");
    // The motion text itself says $fadein=500, but the setting gives no fade for this motion and
    // its reader answers 1000 without looking into the text.
    EXPECT_EQ(setting->GetMotionFadeIn(idle, 0), 1000);
    // A fade of 0 is a value of its own and must not be taken for a missing one, which would read
    // as 1000.
    EXPECT_EQ(setting->GetMotionFadeIn(tap, 0), 0);
    EXPECT_EQ(setting->GetMotionFadeOut(tap, 0), 400);
    // A name that leads to no file is caught as well, because TextNamed records a failure for it.
    EXPECT_FALSE(TextNamed(setting->GetPhysicsFile()).empty());
    EXPECT_FALSE(TextNamed(setting->GetPoseFile()).empty());
}

TEST_F(CharacterFilesRoundTrip, ExpressionsMotionsPhysicsAndPoseReadBackToTheDescription)
{
    const W::CharacterRecords& character = m_Read.description.character;
    calvex::InvocationScope scope;
    const Ref<JsonModelSetting> setting =
        calvex::New<JsonModelSetting>(calvex::NewString(m_Files.setting.text));

    const Ref<ExpressionMotion> mixed =
        ExpressionMotion::Load(Bytes(TextNamed(setting->GetExpressionFile(0))));
    EXPECT_EQ(mixed->fadeInMillis, 0);
    EXPECT_EQ(mixed->fadeOutMillis, 250);
    ASSERT_EQ(mixed->params->Count(), 3);
    // The file stores the change to apply, with def already worked in. Q gives no calc, so it is
    // added: 15 with def 10 becomes 5. The multiplied P is 0.5 with def 2, which becomes 0.25. P
    // occurs twice, so the parameters have to stay a list and can't be keyed by id.
    const struct
    {
        const char* id;
        int32_t calc;
        float value;
    } changes[] = {{"P", ExpressionParam::kSet, 0.6f},
                   {"Q", ExpressionParam::kAdd, 15.0f - 10.0f},
                   {"P", ExpressionParam::kMultiply, 0.5f / 2.0f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<ExpressionParam>& param = mixed->params->At(i);
        EXPECT_EQ(S(param->id), changes[i].id);
        EXPECT_EQ(param->calc, changes[i].calc);
        EXPECT_EQ(param->value, changes[i].value);
    }
    const Ref<ExpressionMotion> still =
        ExpressionMotion::Load(Bytes(TextNamed(setting->GetExpressionFile(1))));
    // An expression with nothing but a name still loads: it has an empty list, not a null one, and
    // a fade of 1000.
    EXPECT_EQ(still->params->Count(), 0);
    EXPECT_EQ(still->fadeInMillis, 1000);

    const Ref<KeyframeMotion> motion =
        KeyframeMotion::Load(Bytes(TextNamed(setting->GetMotionFile(calvex::NewString("idle"), 0))));
    EXPECT_EQ(motion->fps, 24.0f);
    // This is the 500 from the motion's own text, where the setting answered 1000 for the same
    // motion.
    EXPECT_EQ(motion->fadeInMillis, 500);
    ASSERT_EQ(motion->GetParamCount(), 2);
    // Parameters keep the order of their lines, so index 1 is Q, and the fade given ahead of its
    // line has reached it.
    EXPECT_EQ(motion->GetParam(1)->fadeOutMillis, 120);
    ASSERT_EQ(motion->GetParam(0)->GetValueCount(), 3);
    EXPECT_EQ((*motion->GetParam(0)->values)[2], 1.0f);
    EXPECT_EQ((*motion->GetParam(1)->values)[1], 0.75f);

    const std::string physicsText = TextNamed(setting->GetPhysicsFile());
    const Ref<ModelPhysics> physics = ModelPhysics::Load(physicsText, "physics.json");
    ASSERT_FALSE(physics.IsNull()) << physicsText;
    ASSERT_EQ(physics->hairs->Count(), 1);
    const W::Hair& described = character.physics->at(0);
    const Ref<PhysicsHair>& hair = physics->hairs->At(0);
    EXPECT_EQ(hair->length, described.length);
    EXPECT_EQ(hair->airResistance, described.resistance);
    // The description keeps the mass on the hair itself, while the runtime keeps it on the hair's
    // weight.
    EXPECT_EQ(hair->weight->mass, described.mass);
    ASSERT_EQ(hair->sources->Count(), 2);
    EXPECT_EQ(hair->sources->At(1)->kind, PhysicsSource::kAngle);
    // This compares object addresses, so it holds only as long as ParameterId::Get returns the
    // same object each time it is asked for the same name.
    EXPECT_EQ(hair->sources->At(1)->id.Get(), ParameterId::Get("Q").Get());
    EXPECT_EQ(hair->sources->At(1)->scale, -2.5f);
    EXPECT_EQ(hair->sources->At(1)->weight, 0.3f);
    ASSERT_EQ(hair->targets->Count(), 2);
    // The description's word "angleVelocity" has to arrive as this kind and not as the plain angle
    // of the first target.
    EXPECT_EQ(hair->targets->At(1)->kind, PhysicsTarget::kAngularVelocity);
    EXPECT_EQ(hair->targets->At(1)->id.Get(), ParameterId::Get("P").Get());

    const std::string poseText = TextNamed(setting->GetPoseFile());
    const Ref<ModelPose> pose = ModelPose::Load(poseText, "pose.json");
    ASSERT_FALSE(pose.IsNull()) << poseText;
    EXPECT_EQ(pose->fadeTimeMs, 300);
    ASSERT_EQ(pose->partsGroups->Count(), 2);
    const Ref<ModelPose::Group>& arms = pose->partsGroups->At(0);
    ASSERT_EQ(arms->Length(), 2u);
    EXPECT_EQ(S((*arms)[1]->id), "ArmB");
    ASSERT_FALSE((*arms)[0]->link.IsNull());
    // The link is a list of entries with ids of their own, and ArmA's single link is the part
    // Sleeve, which also forms the second group alone.
    ASSERT_EQ((*arms)[0]->link->Count(), 1);
    EXPECT_EQ(S((*arms)[0]->link->At(0)->id), "Sleeve");
}

// The writer's numbers are the reader's own: every float the JSON holds reads back as itself through the
// library's reader, which takes no exponent; texts come back whole, escapes and all.
TEST_F(CharacterFilesRoundTrip, EveryFloatAndTextTheWriterPutsInJsonReadsBackAsItself)
{
    // The seed is fixed and the generator's sequence is set by the standard, so a failing value
    // turns up again in the next run.
    std::mt19937 random(7);
    // The edges come first: both zeros, the smallest subnormal, the smallest normal and the
    // largest finite float, then values with no exact binary form.
    std::vector<float> values = {0.0f, -0.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, -1e-7f, 0.1f, 1.0f / 3};
    while (values.size() < 3000)
    {
        // Random bits, unlike random numbers from a range, spread over the whole span of
        // exponents, so tiny and huge values are as common as ordinary ones. Patterns for infinity
        // and NaN are dropped because JSON has no number for them.
        const uint32_t bits = random();
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        if (std::isfinite(value))
            values.push_back(value);
    }
    W::JsonText json;
    // The text mixes characters with a short escape, the control character 1, which has none, and
    // a two-byte UTF-8 letter. In the C++ literal the space after \x01 matters, as a hex escape
    // runs on through any hex digits that follow.
    json.BeginObject().Key("text").String("q\"b\\s/\b\f\n\r\t\x01 \xc3\xa9").Key("values").BeginArray();
    for (float value : values)
        json.Number(value);
    json.EndArray().EndObject();
    calvex::InvocationScope scope;
    const Ref<JsonValue> root = JsonParser::ParseUtf8(json.Text());
    EXPECT_EQ(S(root->Get(u"text")->ToText()), "q\"b\\s/\b\f\n\r\t\x01 \xc3\xa9");
    const Ref<JsonValue> list = root->Get(u"values");
    ASSERT_EQ(list->ToList()->Count(), int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float read = list->At(int32_t(i))->ToFloat();
        // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
        ASSERT_EQ(std::memcmp(&read, &values[i], sizeof(read)), 0) << values[i] << " reads " << read;
    }
}

// What a motion text says, read the plain way the writer's check holds it to: lines of NAME=numbers and
// directives of one number. The parser must read every text the check passes the same way.
struct WrittenMotion
{
    // One NAME=numbers line. The type is 0 for a plain parameter, 1 for a visibility line and 100
    // to 105 for the known layout kinds, and a fade of -1 means that the parameter has none of its
    // own.
    struct Param
    {
        std::string name;
        int32_t type = 0;
        std::vector<float> values;
        int32_t fadeIn = -1;
        int32_t fadeOut = -1;
    };
    // These hold when a text lacks the directive, and they must equal the parser's own defaults,
    // or a text without $fps would already fail the comparison.
    float fps = 30;
    int32_t fadeIn = 1000;
    int32_t fadeOut = 1000;
    std::vector<Param> params;
};

// Does no checking of its own, so it must be given texts that CheckMotionText has passed. A
// directive without a number, for one, would throw at numbers.at(0).
WrittenMotion AsWritten(const std::string& text)
{
    WrittenMotion motion;
    // Fades for single parameters wait here until all lines are read, since the directive may come
    // before the parameter it names.
    std::map<std::string, int32_t> fadeIns, fadeOuts;
    std::string line;
    std::istringstream lines(text);
    while (std::getline(lines, line))
    {
        // On a line of blanks the search finds nothing and returns npos, and erase then empties
        // the whole line, which the test below skips.
        line.erase(0, line.find_first_not_of(" \t"));
        // getline takes off the line feed but leaves the carriage return of a CRLF ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        std::string key = line.substr(0, equals);
        std::vector<float> numbers;
        std::string numbersText = line.substr(equals + 1);
        // With commas turned into blanks, stream extraction handles each separator alike: "1,2, 3"
        // becomes "1 2  3" and gives 1, 2 and 3.
        for (char& c : numbersText)
            c = c == ',' ? ' ' : c;
        std::istringstream scan(numbersText);
        // Each number is read as a double and then narrowed to float, and the parser's floats are
        // later compared with these exactly.
        for (double number = 0; scan >> number;)
            numbers.push_back(float(number));
        if (key[0] == '$')
        {
            key.erase(0, 1);
            // "$fadein:P=300" splits into the word "fadein", the name "P" and 300. Without a
            // colon, find returns npos and substr gives the whole key as the word.
            const size_t colon = key.find(':');
            const std::string word = key.substr(0, colon);
            const int32_t millis = int32_t(numbers.at(0));
            // A word that is neither fps nor fadein is taken as fadeout, so this branch relies on
            // the check to refuse directives such as $speed. When a directive is repeated, the
            // last one wins.
            if (word == "fps")
                motion.fps = numbers.at(0);
            else if (colon != std::string::npos)
                (word == "fadein" ? fadeIns : fadeOuts)[key.substr(colon + 1)] = millis;
            else
                (word == "fadein" ? motion.fadeIn : motion.fadeOut) = millis;
            continue;
        }
        WrittenMotion::Param param{key, 0, numbers};
        // A visibility parameter keeps the prefix in its name, while a layout parameter below
        // loses it.
        if (key.starts_with(kMotionVisibilityPrefix))
            param.type = 1;
        if (key.starts_with(kMotionLayoutPrefix))
        {
            param.name = key.substr(std::strlen(kMotionLayoutPrefix));
            const std::pair<const char*, int32_t> kinds[] = {
                {kMotionLayoutScaleX, 102}, {kMotionLayoutScaleY, 103},  {kMotionLayoutX, 104},
                {kMotionLayoutY, 105},      {kMotionLayoutAnchorX, 100}, {kMotionLayoutAnchorY, 101}};
            // The loop runs backwards and doesn't stop at a match, so if several rows match, the
            // one nearest the top of the table decides. A layout name that matches no row keeps
            // type 0.
            for (auto it = std::rbegin(kinds); it != std::rend(kinds); ++it)
                if (param.name.starts_with(it->first))
                    param.type = it->second;
        }
        motion.params.push_back(param);
    }
    // Pairs each map with the member it fills, so one loop serves both kinds of fade through
    // param.*field.
    for (auto [fades, field] :
         {std::pair{&fadeIns, &WrittenMotion::Param::fadeIn}, {&fadeOuts, &WrittenMotion::Param::fadeOut}})
        for (const auto& [name, millis] : *fades)
            for (WrittenMotion::Param& param : motion.params)
                if (param.name == name)
                {
                    // Only the first parameter with the name gets the fade. For "$fadein:P=300",
                    // "P=1", "P=2" the first P has 300 and the second stays at -1. A fade whose
                    // name matches no parameter is dropped.
                    param.*field = millis;
                    break;
                }
    return motion;
}

TEST_F(CharacterFilesRoundTrip, TheMotionParserReadsEveryTextTheWritersCheckPassesAsWritten)
{
    // Well-formed and odd lines are mixed on purpose: the test doesn't say which ones are valid
    // but leaves that to the check, and compares the two readings wherever the check agrees.
    const char* fragments[] = {"# c",
                               "",
                               "  \t",
                               "$fps=24",
                               "$fps=121",
                               "$fps=5.5",
                               "$fadein=500",
                               "$fadeout=0",
                               "$fadein=-1",
                               "$fadein:P=300",
                               "$fadeout:Q=20",
                               "$fadein:R=3",
                               "$fadeout:X=7",
                               "P=1,2, 3",
                               "Q=-0.5\t0",
                               "P=1e3",
                               "P=",
                               "P=.5",
                               "P=1.",
                               "P=+2",
                               "R=1",
                               "1,2",
                               " P=0.25",
                               "VISIBLE:A=1,0",
                               "LAYOUT:X=0.5",
                               "LAYOUT:SCALE_Y=2 3",
                               "LAYOUT:FOO=1",
                               "FOO",
                               "$speed=2",
                               "Q=1;2",
                               "$fps=24,30",
                               "P=123456.789,-0.001"};
    std::mt19937 random(11);
    int passed = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string text;
        // The initializer draws once, giving one to six lines, and about a third of them end in
        // CRLF.
        for (uint32_t lines = 1 + random() % 6; lines > 0; --lines)
            text +=
                std::string(fragments[random() % std::size(fragments)]) + (random() % 3 == 0 ? "\r\n" : "\n");
        // A result that tests true is a refusal. Refused texts are skipped, as nothing here says
        // how the parser treats them.
        if (W::CheckMotionText(text, {"P", "Q"}))
            continue;
        ++passed;
        // Adds the random text to the message of a failure in this round, where it could not be
        // told from the source.
        SCOPED_TRACE(text);
        const WrittenMotion written = AsWritten(text);
        calvex::InvocationScope scope;
        const Ref<KeyframeMotion> motion = KeyframeMotion::Load(Bytes(text));
        ASSERT_EQ(motion->fps, written.fps);
        ASSERT_EQ(motion->fadeInMillis, written.fadeIn);
        ASSERT_EQ(motion->fadeOutMillis, written.fadeOut);
        ASSERT_EQ(motion->GetParamCount(), int32_t(written.params.size()));
        for (size_t i = 0; i < written.params.size(); ++i)
        {
            const Ref<MotionParam> param = motion->GetParam(int32_t(i));
            const WrittenMotion::Param& expected = written.params[i];
            // Parameters are matched by position, so the parser must keep the order of lines and
            // turn two P lines into two parameters.
            ASSERT_EQ(S(param->name), expected.name);
            ASSERT_EQ(param->type, expected.type);
            ASSERT_EQ(param->fadeInMillis, expected.fadeIn);
            ASSERT_EQ(param->fadeOutMillis, expected.fadeOut);
            ASSERT_EQ(param->GetValueCount(), int32_t(expected.values.size()));
            for (size_t v = 0; v < expected.values.size(); ++v)
                ASSERT_EQ((*param->values)[uint32_t(v)], expected.values[v]);
        }
    }
    // Without this count, a check that refused everything would skip every round and leave the
    // test green.
    EXPECT_GT(passed, 300) << "enough texts pass to say something";
}
} // namespace
