/*
 * Checks how the fields of script classes are chosen, written, read, remapped and described by
 * type trees. Most tests fill an AllKinds instance, pass it through one or more passes with a
 * command cache for its class, and compare a second instance with the first. Others look at the
 * command lists or tree nodes directly, or damage a stream at an offset found by comparing two
 * writes. Fill and ExpectSame belong together: several expectations are fixed values that hold
 * only for what Fill sets.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/SerializationCommandBuilder.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

using namespace ScriptFieldsTests;
using calvex::New;
using calvex::NewString;

namespace
{
class ScriptFieldTransfer : public ScriptFieldFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as MakeObject and the scripting object need the engine
        // state it prepares.
        ScriptFieldFixture::SetUp();
        m_Target = MakeObject("Target");
        m_TargetObject = Ref<E::Object>(static_cast<E::Object*>(GetOrCreateScriptingObject(m_Target)));
    }

    // Every field of every kind set to something that depends on the seed.
    void Fill(AllKinds& k, int seed)
    {
        k.flag = true;
        k.letter = u'\u00e9';
        k.tiny = static_cast<int8_t>(-3 - seed);
        // Several numbers lie beyond what a type of the same size and other sign could hold, so a
        // mix-up would show: 200 is above 127, 60000 above 32767 and 4000000000 above 2147483647.
        k.octet = static_cast<uint8_t>(200 + seed);
        k.shortValue = static_cast<int16_t>(-1234 - seed);
        k.ushortValue = static_cast<uint16_t>(60000 + seed);
        k.number = -123456 - seed;
        k.unsignedNumber = 4000000000u + seed;
        // This value and the next need the full 64 bits: the first lies below the 32-bit range,
        // and the second has the top bit set.
        k.big = -(int64_t(1) << 40) - seed;
        k.ubig = (uint64_t(1) << 63) + seed;
        k.single = 1.5f + seed;
        k.precise = 1e100 + seed;
        // The accented letter takes two bytes in UTF-8, so the text has 5 characters but 6 bytes.
        k.text = NewString("h\u00e9llo");
        k.mood = Mood::Angry;
        k.shade = Shade::Light;
        k.narrow = Narrow::One;
        k.v2 = {1, 2};
        k.v3 = {3, 4, 5.0f + seed};
        k.v4 = {6, 7, 8, 9};
        k.rect = {10, 11, 12, 13};
        k.rotation = {0.5f, 0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 16; ++i)
            k.matrix.m[i] = static_cast<float>(i * 3 + seed);
        k.bounds = {{1, 2, 3}, {4, 5, 6}};
        k.color = {0.1f, 0.2f, 0.3f, 0.4f};
        k.color32 = {10, 20, 30, 40};
        k.mask = {0x5A5A};
        k.curve = New<E::AnimationCurve>();
        k.curve->m_Ptr->AddKey(Keyframe(0.0f, 1.0f));
        k.curve->m_Ptr->AddKey(Keyframe(2.0f, 3.0f + seed));
        k.gradient = New<E::Gradient>();
        k.gradient->m_Ptr->m_NumColorKeys = 3;
        k.gradient->m_Ptr->m_ColorTimes[1] = 999;
        k.offset = New<E::RectOffset>();
        *k.offset->m_Ptr = ::RectOffset{1, 2, 3, 4};
        k.style = New<E::GUIStyle>();
        k.style->m_Ptr->m_Name = "button";
        // The style refers to the target by instance ID and not by a managed reference.
        // RemapReachesEveryReferenceAndRewritesThemForClones counts it among its five.
        k.style->m_Ptr->m_States[3].m_Background.instanceID = m_Target->GetInstanceID();
        k.style->m_Ptr->m_FontSize = 14;
        k.style->m_Ptr->m_WordWrap = true;
        k.style->m_Ptr->m_ContentOffset = {2, 3};
        k.target = m_TargetObject;
        k.record = New<Record>();
        k.record->level = 9 + seed;
        k.record->label = NewString("rec");
        k.record->icon = m_TargetObject;
        k.point = {7, 8.5f, 9};
        // Only the first two levels are set. The passes that fill null nested fields make the
        // deeper ones, down to the depth limit.
        k.chain = New<Level<1>>();
        Level<1>* one = k.chain.Get();
        one->value = 1;
        one->next = New<Level<2>>();
        one->next->value = 2;
        k.numbers = Array<int32_t>::New(3);
        for (int i = 0; i < 3; ++i)
            (*k.numbers)[i] = i * 10 + seed;
        k.flags = Array<bool>::New(5);
        (*k.flags)[1] = true;
        (*k.flags)[4] = true;
        // Five one-byte elements do not fill a multiple of four, so the fields behind them are
        // found only if the read pads exactly as the write did.
        k.bytes = Array<uint8_t>::New(5);
        for (int i = 0; i < 5; ++i)
            (*k.bytes)[i] = static_cast<uint8_t>(i + 1);
        k.shorts = Array<int16_t>::New(3);
        (*k.shorts)[2] = -5;
        k.letters = Array<char16_t>::New(1);
        (*k.letters)[0] = u'z';
        k.doubles = Array<double>::New(2);
        (*k.doubles)[1] = 2.25;
        // Element 1 stays null and has to read back as an empty string.
        k.texts = Array<Ref<calvex::String>>::New(3);
        (*k.texts)[0] = NewString("a");
        (*k.texts)[2] = NewString("three");
        k.points = Array<E::Vector3>::New(2);
        (*k.points)[1] = {1, 2, 3};
        k.matrices = Array<E::Matrix4x4>::New(1);
        (*k.matrices)[0].m[4] = 44;
        k.colors = Array<E::Color32>::New(2);
        (*k.colors)[1] = {1, 2, 3, 4};
        k.moods = Array<Mood>::New(2);
        (*k.moods)[0] = Mood::Angry;
        // Element 1 stays null. It is written as a newly constructed record, which is why
        // ExpectSame looks for level 5 there.
        k.records = Array<Ref<Record>>::New(2);
        (*k.records)[0] = New<Record>();
        (*k.records)[0]->level = 100;
        k.pointArray = Array<Point>::New(2);
        (*k.pointArray)[1] = {5, 6, 7};
        k.targets = Array<Ref<E::Object>>::New(2);
        (*k.targets)[0] = m_TargetObject;
        // The one element is null, so the read has to bring back a wrapper with an empty curve.
        k.curves = Array<Ref<E::AnimationCurve>>::New(1);
        k.gradients = Array<Ref<E::Gradient>>::New(1);
        (*k.gradients)[0] = New<E::Gradient>();
        (*k.gradients)[0]->m_Ptr->m_NumAlphaKeys = 4;
        k.offsets = Array<Ref<E::RectOffset>>::New(2);
        (*k.offsets)[1] = New<E::RectOffset>();
        (*k.offsets)[1]->m_Ptr->m_Bottom = 8;
        // Both elements stay null and stand for default styles in the stream.
        k.styles = Array<Ref<E::GUIStyle>>::New(2);
        k.numberList = List<int32_t>::New();
        k.numberList->Add(4);
        k.numberList->Add(5 + seed);
        k.textList = List<Ref<calvex::String>>::New();
        k.textList->Add(NewString("x"));
        k.recordList = List<Ref<Record>>::New();
        k.recordList->Add(New<Record>());
        k.targetList = List<Ref<E::Object>>::New();
        k.targetList->Add(m_TargetObject);
        k.targetList->Add(Ref<E::Object>());
        k.kept = 31 + seed;
        // This field and the three after it are not serialized. Their values differ from zero so
        // that one carried over by mistake would be seen in a fresh target.
        k.hidden = 32;
        k.readonlyValue = 33;
        k.notSerialized = 34;
        k.dotted = 35;
    }

    // Keeps null apart from empty: null gives "<null>" and an empty string gives "", so a
    // comparison notices when one turns into the other.
    static std::string Text(const Ref<calvex::String>& s) { return s ? s->ToUtf8() : "<null>"; }

    // Takes the read instance first and the expected one second. Where Fill leaves nulls that a
    // pass replaces, the check uses the value the read should produce instead of the expected
    // instance's. A failed ASSERT ends this function only; the calling test goes on.
    void ExpectSame(const AllKinds& a, const AllKinds& e)
    {
        EXPECT_EQ(a.flag, e.flag);
        EXPECT_EQ(a.letter, e.letter);
        EXPECT_EQ(a.tiny, e.tiny);
        EXPECT_EQ(a.octet, e.octet);
        EXPECT_EQ(a.shortValue, e.shortValue);
        EXPECT_EQ(a.ushortValue, e.ushortValue);
        EXPECT_EQ(a.number, e.number);
        EXPECT_EQ(a.unsignedNumber, e.unsignedNumber);
        EXPECT_EQ(a.big, e.big);
        EXPECT_EQ(a.ubig, e.ubig);
        EXPECT_EQ(a.single, e.single);
        EXPECT_EQ(a.precise, e.precise);
        EXPECT_EQ(Text(a.text), Text(e.text));
        EXPECT_EQ(a.mood, e.mood);
        EXPECT_EQ(a.shade, e.shade);
        // One comparison covers the bytes from v2 up to curve, so curve has to be declared after
        // v2. The length is the difference of the two offsets, as the sizeof term is multiplied by
        // zero. A new field declared between them joins the comparison by itself, including its
        // padding if it has some.
        EXPECT_EQ(
            std::memcmp(&a.v2, &e.v2, sizeof(a.v2) * 0 + offsetof(AllKinds, curve) - offsetof(AllKinds, v2)),
            0)
            << "the engine value types";
        // The pointers are asserted here because the lines below look straight through them.
        ASSERT_TRUE(a.curve && a.gradient && a.offset && a.style);
        EXPECT_EQ(a.curve->m_Ptr->GetKeys().size(), e.curve->m_Ptr->GetKeys().size());
        // Index 1 exists because Fill adds two keys; its value is the one that depends on the
        // seed.
        EXPECT_EQ(a.curve->m_Ptr->GetKeys()[1].value, e.curve->m_Ptr->GetKeys()[1].value);
        EXPECT_EQ(a.gradient->m_Ptr->m_NumColorKeys, e.gradient->m_Ptr->m_NumColorKeys);
        EXPECT_EQ(a.gradient->m_Ptr->m_ColorTimes[1], e.gradient->m_Ptr->m_ColorTimes[1]);
        EXPECT_EQ(*a.offset->m_Ptr, *e.offset->m_Ptr);
        EXPECT_TRUE(*a.style->m_Ptr == *e.style->m_Ptr);
        EXPECT_EQ(a.target.Get(), e.target.Get());
        EXPECT_EQ(a.peer.Get(), e.peer.Get());
        ASSERT_TRUE(a.record);
        EXPECT_EQ(a.record->level, e.record->level);
        EXPECT_EQ(Text(a.record->label), Text(e.record->label));
        EXPECT_EQ(a.record->icon.Get(), e.record->icon.Get());
        // Point has padding after z that no pass writes: compare its fields.
        auto samePoint = [](const Point& x, const Point& y)
        { return x.x == y.x && x.y == y.y && x.z == y.z; };
        EXPECT_TRUE(samePoint(a.point, e.point));
        ASSERT_TRUE(a.chain && a.chain->next);
        EXPECT_EQ(a.chain->value, 1);
        EXPECT_EQ(a.chain->next->value, 2);
        // Compares raw element bytes, which suits element types without padding. Types with
        // padding or references are checked separately below. An ASSERT in here leaves the lambda,
        // and the other arrays are still compared.
        auto sameArray = [](const auto& x, const auto& y, const char* what)
        {
            ASSERT_TRUE(x) << what;
            ASSERT_EQ(x->Length(), y->Length()) << what;
            for (uint32_t i = 0; i < x->Length(); ++i)
                EXPECT_EQ(std::memcmp(&(*x)[i], &(*y)[i], sizeof((*x)[i])), 0) << what << " " << i;
        };
        sameArray(a.numbers, e.numbers, "numbers");
        sameArray(a.flags, e.flags, "flags");
        sameArray(a.bytes, e.bytes, "bytes");
        sameArray(a.shorts, e.shorts, "shorts");
        sameArray(a.letters, e.letters, "letters");
        sameArray(a.doubles, e.doubles, "doubles");
        sameArray(a.points, e.points, "points");
        sameArray(a.matrices, e.matrices, "matrices");
        sameArray(a.colors, e.colors, "colors");
        sameArray(a.moods, e.moods, "moods");
        ASSERT_TRUE(a.pointArray);
        ASSERT_EQ(a.pointArray->Length(), e.pointArray->Length());
        for (uint32_t i = 0; i < a.pointArray->Length(); ++i)
            EXPECT_TRUE(samePoint((*a.pointArray)[i], (*e.pointArray)[i])) << "pointArray " << i;
        ASSERT_TRUE(a.texts);
        ASSERT_EQ(a.texts->Length(), 3u);
        EXPECT_EQ(Text((*a.texts)[0]), "a");
        EXPECT_EQ(Text((*a.texts)[1]), "") << "a null string element reads back empty";
        EXPECT_EQ(Text((*a.texts)[2]), "three");
        ASSERT_TRUE(a.records);
        ASSERT_EQ(a.records->Length(), 2u);
        EXPECT_EQ((*a.records)[0]->level, 100);
        ASSERT_TRUE((*a.records)[1]) << "a null element was written as a new record";
        // 5 is the level a Record has after construction, not something Fill sets.
        EXPECT_EQ((*a.records)[1]->level, 5);
        ASSERT_TRUE(a.targets);
        EXPECT_EQ((*a.targets)[0].Get(), m_TargetObject.Get());
        EXPECT_EQ((*a.targets)[1].Get(), nullptr);
        ASSERT_TRUE(a.curves && (*a.curves)[0]) << "a null wrapper element reads back as a new wrapper";
        EXPECT_EQ((*a.curves)[0]->m_Ptr->GetKeys().size(), 0u);
        EXPECT_EQ((*a.gradients)[0]->m_Ptr->m_NumAlphaKeys, 4);
        EXPECT_EQ((*a.offsets)[1]->m_Ptr->m_Bottom, 8);
        ASSERT_TRUE(a.styles && (*a.styles)[1]);
        EXPECT_TRUE((*a.styles)[1]->m_Ptr->m_RichText) << "the default style";
        ASSERT_TRUE(a.numberList);
        ASSERT_EQ(a.numberList->Count(), e.numberList->Count());
        EXPECT_EQ(a.numberList->Elements()[1], e.numberList->Elements()[1]);
        ASSERT_EQ(a.textList->Count(), 1);
        EXPECT_EQ(Text(a.textList->Elements()[0]), "x");
        ASSERT_EQ(a.recordList->Count(), 1);
        // Fill adds this record without setting its level, so the constructed 5 has to survive the
        // trip.
        EXPECT_EQ(a.recordList->Elements()[0]->level, 5);
        ASSERT_EQ(a.targetList->Count(), 2);
        EXPECT_EQ(a.targetList->Elements()[0].Get(), m_TargetObject.Get());
        EXPECT_EQ(a.kept, e.kept);
    }

    Orvel::GameObject* m_Target = nullptr;
    Ref<E::Object> m_TargetObject;
};

// Steps over the nested commands behind each entry, so only the class's own fields are named.
// Commands without a field name are the serialization callbacks.
std::vector<std::string> TopLevelNames(const SerializationCommandList& list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.commands.size(); i += 1 + list.commands[i].nestedCount)
        names.push_back(list.commands[i].fieldName != nullptr ? list.commands[i].fieldName : "<callback>");
    return names;
}
} // namespace

// Builds command lists without a cache and reads the chosen fields off their names.
TEST_F(ScriptFieldTransfer, FieldRulesChooseWhatIsSerializedInDeclarationOrder)
{
    ScriptingClassPtr klass = calvex::ClassOf<AllKinds>();
    SerializationCommandList list;
    BuildSerializationCommands(GetWriteHandlers(), klass, 0, list);
    std::vector<std::string> names = TopLevelNames(list);
    // Searches the top level only; a field of a nested record with the same name would not be
    // found.
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(names.front(), "flag");
    EXPECT_TRUE(has("kept")) << "private with SerializeField";
    for (const char* skipped :
         {"hidden", "readonlyValue", "notSerialized", "has.dot", "s_Static", "narrow", "jagged"})
        EXPECT_FALSE(has(skipped)) << skipped;
    // The list built above has to log the unsupported enum exactly once while it leaves the field
    // out.
    EXPECT_EQ(LogsContaining("Unsupported enum type 'FieldTests.Narrow' used for field 'narrow' in class "
                             "'AllKinds'")
                  .size(),
              1u);
    // 0x900 is the 0x800 of a script field with 0x100 added, and the char's value is the same
    // 0x800 with 0x2000000. TypeTreeLeavesCarryTheirMetaFlags expects the same bits in the tree
    // nodes.
    EXPECT_EQ(list.commands[0].metaFlags, 0x900u) << "bool";
    EXPECT_EQ(list.commands[1].metaFlags, 0x2000800u) << "char";

    SerializationCommandList byClass;
    BuildSerializationCommands(GetWriteHandlers(), calvex::ClassOf<PrivateByClass>(), 0, byClass);
    EXPECT_EQ(TopLevelNames(byClass), std::vector<std::string>{"secret"});

    // The remap pass needs only what can lead to an object reference. The chain is a nested class
    // as well but drops out, since its levels hold just a value and the next level.
    SerializationCommandList remap;
    BuildSerializationCommands(GetRemapHandlers(), klass, 0, remap);
    EXPECT_EQ(TopLevelNames(remap),
              (std::vector<std::string>{"style", "target", "peer", "record", "records", "targets", "styles",
                                        "recordList", "targetList"}))
        << "references, styles and the records holding them only";
}

TEST_F(ScriptFieldTransfer, DepthLimitCutsClassFieldsAtDepthEightWithOneError)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    // Asking for the write list alone is enough to get the error, and it must appear once, not
    // once for each pass.
    ASSERT_NE(GetOrBuildSerializationCommandCache(cache, kPassWrite), nullptr);
    std::vector<ScriptLogEntry> errors =
        LogsContaining("Serialization depth limit exceeded at 'FieldTests::Level8'");
    ASSERT_EQ(errors.size(), 1u) << "once for the five lists of the cache";
    EXPECT_EQ(errors[0].mode, 1u);

    TypeTree tree;
    AllKinds* k = MakeInstance<AllKinds>("AllKinds");
    BuildTree(k, cache, tree);
    // Finds the chain among the top-level nodes before descending.
    TypeTreeIterator level = tree.Root().FirstChild();
    while (!level.IsNull() && std::strcmp(level.Name(), "chain") != 0)
        level = level.NextSibling();
    int depth = 0;
    for (; !level.IsNull(); ++depth)
    {
        // A level's node holds "value" and then, if not cut, the next level as its sibling.
        // Stepping to that sibling goes one level down, and at Level8 it is null, which ends the
        // loop with a depth of 8.
        TypeTreeIterator value = level.FirstChild();
        ASSERT_FALSE(value.IsNull());
        EXPECT_STREQ(value.Name(), "value");
        level = value.NextSibling();
    }
    EXPECT_EQ(depth, 8) << "Level1 to Level8 are stored; Level8's next is cut";
}

TEST_F(ScriptFieldTransfer, EveryKindRoundTripsThroughFilesOfBothByteOrders)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    Fill(*source, 1);
    AllKinds* peer = MakeInstance<AllKinds>("Peer");
    // A reference to another script component, so that the typed peer field is covered beside the
    // plain Object reference.
    source->peer = Ref<AllKinds>(peer);
    for (bool bigEndian : {false, true})
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                         (safe ? ", safe read" : ""));
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            TypeTree stored;
            bool swapped = false;
            WriteFile(source, cache, bigEndian, bytes, stored, swapped);
            // The bytes need swapping exactly when the file is big-endian, which holds on a
            // little-endian machine.
            EXPECT_EQ(swapped, bigEndian);
            AllKinds* target = MakeInstance<AllKinds>("Target");
            // Starts out true, so the read has to clear it.
            bool corrupted = true;
            uint64_t read = safe ? ReadSafe(bytes, stored, swapped, target, cache, &corrupted)
                                 : ReadStream(bytes, swapped, target, cache, &corrupted);
            EXPECT_FALSE(corrupted);
            if (!safe)
            {
                // Only the stream read is held to consuming the whole object; the safe read finds
                // its way by the tree.
                EXPECT_EQ(read, bytes.size());
            }
            ExpectSame(*target, *source);
            // The source holds 32 and 34 in these two fields, and the fresh target keeps its
            // zeros.
            EXPECT_EQ(target->hidden, 0);
            EXPECT_EQ(target->notSerialized, 0);
            // The after-load call made the state wrappers again over the loaded records.
            ASSERT_FALSE(target->style->m_OnFocused.IsNull());
            // The wrappers must point into the style's own state array. Pointing at copies, they
            // would leave a script's changes to a state without effect on the style.
            EXPECT_EQ(target->style->m_OnFocused->m_Ptr,
                      &target->style->m_Ptr->m_States[::GUIStyle::kOnFocused]);
            ASSERT_FALSE((*target->styles)[0]->m_Normal.IsNull());
            EXPECT_EQ((*target->styles)[0]->m_Normal->m_Ptr, &(*target->styles)[0]->m_Ptr->m_States[0]);
            // The target, when written again, has to take as many bytes as the source.
            EXPECT_EQ(Write(target, cache).size(), Write(source, cache).size());
        }
}

TEST_F(ScriptFieldTransfer, SwappedReadKeepsColour32BytesInStoredOrderAndMatricesByRow)
{
    SerializationCommandList list;
    BuildSerializationCommands(GetSwappedReadHandlers(), calvex::ClassOf<AllKinds>(), 0, list);
    AllKinds* k = MakeInstance<AllKinds>("Swapped");
    // Runs the command of a single field on its own bytes and returns how many were consumed, or 0
    // when no command has that name. The range holds just that one command, so this suits fields
    // without nested commands.
    auto run = [&](const char* field, const dynamic_array<uint8_t>& bytes)
    {
        for (const SerializationCommand& command : list.commands)
            if (command.fieldName != nullptr && std::strcmp(command.fieldName, field) == 0)
            {
                MemoryCacheReader source(bytes);
                SwappedBinaryStreamReader reader(0, kMemDefault);
                reader.GetCachedReader().Start(&source, 0, bytes.size());
                ExecuteSerializationCommands(&command, &command + 1, &reader,
                                             ScriptingInstance{1, k, k->GetClass()});
                return reader.GetCachedReader().End();
            }
        return uint64_t(0);
    };
    dynamic_array<uint8_t> colour(kMemTempAlloc);
    // Four separate bytes and not one 32-bit number: swapped as a number, r would come out as 40
    // and a as 10.
    for (uint8_t b : {10, 20, 30, 40})
        colour.push_back(b);
    EXPECT_EQ(run("color32", colour), 4u);
    EXPECT_EQ(k->color32.r, 10);
    EXPECT_EQ(k->color32.a, 40);
    dynamic_array<uint8_t> matrix(kMemTempAlloc);
    for (int i = 0; i < 16; ++i)
    {
        // Builds the big-endian bytes of the float. For 1.0f the bits 0x3F800000 become
        // 0x0000803F, and sending the low byte first gives 3F 80 00 00.
        const uint32_t bits = __builtin_bswap32(std::bit_cast<uint32_t>(float(i)));
        for (int b = 0; b < 4; ++b)
            matrix.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
    EXPECT_EQ(run("matrix", matrix), 64u);
    // The stream goes row by row while m goes column by column, so the float at 4 * row + column
    // lands in m[4 * column + row]. Number 1 arrives in m[4] and number 4 in m[1].
    EXPECT_EQ(k->matrix.m[4], 1.0f) << "the second float is row 0, column 1";
    EXPECT_EQ(k->matrix.m[1], 4.0f);
}

TEST_F(ScriptFieldTransfer, WriteFillsNullNestedFieldsAndLeavesNullCollectionsNull)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* k = MakeInstance<AllKinds>("Empty");
    dynamic_array<uint8_t> bytes = Write(k, cache);
    EXPECT_TRUE(k->record) << "a null nested-class field gets a new object";
    EXPECT_EQ(k->record->level, 5) << "whose constructor ran";
    EXPECT_FALSE(k->numbers) << "null arrays are written as empty ones and stay null";
    EXPECT_FALSE(k->numberList);
    EXPECT_FALSE(k->curve) << "a null wrapper writes a default record and stays null";

    AllKinds* back = MakeInstance<AllKinds>("Back");
    EXPECT_EQ(ReadStream(bytes, false, back, cache), bytes.size());
    // What was null in the source is an empty object after the read, so null and empty collections
    // cannot be told apart once stored.
    ASSERT_TRUE(back->numbers && back->numberList && back->curve);
    EXPECT_EQ(back->numbers->Length(), 0u);
    EXPECT_EQ(back->numberList->Count(), 0);
    EXPECT_EQ(back->curve->m_Ptr->GetKeys().size(), 0u);
    EXPECT_EQ(Text(back->text), "");
}

TEST_F(ScriptFieldTransfer, ReadsReuseArraysOfTheRightLengthAndReplaceOthers)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    Fill(*source, 0);
    dynamic_array<uint8_t> bytes = Write(source, cache);
    AllKinds* target = MakeInstance<AllKinds>("Target");
    // Fill stores 3 numbers and 3 shorts. The numbers array already has the right length and must
    // stay the same object; the array of 7 shorts must give way to a new one.
    target->numbers = Array<int32_t>::New(3);
    target->shorts = Array<int16_t>::New(7);
    target->numberList = List<int32_t>::New();
    for (int i = 0; i < 2; ++i)
        target->numberList->Add(0);
    target->numberList->Add(0); // size 3, so the read of 2 replaces the items
    // The raw addresses are noted before the read, because object identity is what tells reuse
    // from replacement.
    auto* keptNumbers = target->numbers.Get();
    auto* replacedShorts = target->shorts.Get();
    ReadStream(bytes, false, target, cache);
    EXPECT_EQ(target->numbers.Get(), keptNumbers);
    EXPECT_NE(target->shorts.Get(), replacedShorts);
    EXPECT_EQ(target->shorts->Length(), 3u);
    EXPECT_EQ(target->numberList->Count(), 2);
    EXPECT_EQ(target->numberList->Items()->Length(), 2u)
        << "the new item array holds exactly the read elements";
}

TEST_F(ScriptFieldTransfer, SafeReadFollowsAChangedLayout)
{
    // Old names are registered under the type of the node holding the field: the script component.
    RegisterFieldRename("MonoBehaviour", "oldName", "newName");
    // The source class has the old layout and the target class the new one. The safe read matches
    // them through the tree stored with the data.
    LayoutBefore* before = MakeInstance<LayoutBefore>("LayoutBefore");
    before->oldName = 11;
    before->removed = 12;
    before->width = -300;
    before->single = 2.5f;
    before->items = Array<int32_t>::New(2);
    (*before->items)[1] = 42;
    before->rec = New<RecordV1>();
    before->rec->a = 6;
    before->text = NewString("kept");
    before->wide = 1234567;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree stored;
    bool swapped = false;
    WriteFile(before, CacheFor(calvex::ClassOf<LayoutBefore>()), false, bytes, stored, swapped);

    LayoutAfter* after = MakeInstance<LayoutAfter>("LayoutAfter");
    // Values the data cannot supply, set beforehand, so the checks below can tell an untouched
    // field from one that was stored as zero.
    after->added = 99;
    after->wide = -1;
    bool corrupted = true;
    // The target gets a cache of its own class; the layout of the data comes from the stored tree
    // alone.
    ReadSafe(bytes, stored, false, after, CacheFor(calvex::ClassOf<LayoutAfter>()), &corrupted);
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(after->added, 99) << "a field the data lacks keeps its value";
    EXPECT_EQ(after->width, -300) << "SInt16 converts to int";
    EXPECT_EQ(after->single, 2.5) << "float converts to double";
    ASSERT_TRUE(after->items) << "an array that became a list";
    ASSERT_EQ(after->items->Count(), 2);
    EXPECT_EQ(after->items->Elements()[1], 42);
    ASSERT_TRUE(after->rec);
    EXPECT_EQ(after->rec->a, 6);
    // The record is constructed before its stored fields are read into it, so a field the data
    // lacks keeps what the constructor gave it.
    EXPECT_EQ(after->rec->b, 77) << "the record's new field keeps its constructed value";
    EXPECT_EQ(Text(after->text), "kept");
    EXPECT_EQ(after->wide, -1) << "no conversion from SInt64";
    EXPECT_EQ(after->newName, 11) << "found under its old name";
    // The rename table is shared by the whole process, and the entry would otherwise reach the
    // tests that follow.
    ClearFieldRenames();
}

// Former names the class registers on its fields (ClassBuilder::FormerName) are read as the rename table's:
// the first one the data holds, the field's own name first.
TEST_F(ScriptFieldTransfer, SafeReadTakesFieldsUnderTheirFormerNames)
{
    // LayoutBefore supplies the names found in the data. LayoutRenamed then looks for its own
    // names and for the former ones registered on its fields.
    LayoutBefore* before = MakeInstance<LayoutBefore>("LayoutBefore");
    before->oldName = 11;
    before->removed = 12;
    before->width = -300;
    before->text = NewString("kept");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree stored;
    bool swapped = false;
    WriteFile(before, CacheFor(calvex::ClassOf<LayoutBefore>()), false, bytes, stored, swapped);

    LayoutRenamed* after = MakeInstance<LayoutRenamed>("LayoutRenamed");
    bool corrupted = true;
    ReadSafe(bytes, stored, false, after, CacheFor(calvex::ClassOf<LayoutRenamed>()), &corrupted);
    EXPECT_FALSE(corrupted);
    // The first former name of this field is not in the data, so the search has to go on past a
    // miss.
    EXPECT_EQ(after->current, 11) << "the second former name is the one stored";
    EXPECT_EQ(Text(after->label), "kept") << "a string under its former name";
    EXPECT_EQ(after->removed, 12) << "its own name comes before a former one";
}

TEST_F(ScriptFieldTransfer, ReferencesResolveAndMissingOnesReadAsNull)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    source->target = m_TargetObject;
    source->records = Array<Ref<Record>>::New(1);
    (*source->records)[0] = New<Record>();
    (*source->records)[0]->icon = m_TargetObject;
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // Destroyed between write and read, so the stream still names an object that no longer exists.
    DestroyObjectInstance(m_Target);
    m_TargetObject = Ref<E::Object>();
    AllKinds* target = MakeInstance<AllKinds>("Target");
    // The field starts out non-null; finding null afterwards shows that the read stored it and did
    // not just skip the field.
    target->target = Ref<E::Object>(static_cast<E::Object*>(target));
    ReadStream(bytes, false, target, cache);
    EXPECT_FALSE(target->target) << "a reference to an object that is gone reads as null";
    EXPECT_FALSE((*target->records)[0]->icon);
    // The source never set its peer, and a null reference has to come back as null.
    EXPECT_FALSE(target->peer);
}

namespace
{
// Collects every ID it sees with its meta flags; with a table it answers new IDs.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // An ID missing from the table is returned unchanged, so with an empty table the functor only
    // records.
    int32_t GenerateInstanceID(int32_t id, uint32_t flags) override
    {
        seen.emplace_back(id, flags);
        auto found = remap.find(id);
        return found == remap.end() ? id : found->second;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
    std::map<int32_t, int32_t> remap;
};
} // namespace

TEST_F(ScriptFieldTransfer, RemapReachesEveryReferenceAndRewritesThemForClones)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* k = MakeInstance<AllKinds>("Source");
    Fill(*k, 0);
    Orvel::GameObject* clone = MakeObject("Clone");
    const int32_t original = m_Target->GetInstanceID();

    // The first pass runs with an empty table: it lists the references and gives each ID back as
    // it was.
    RecordingFunctor collector;
    PPtrRemapper collect(&collector, false);
    TransferScriptFields(collect, k, k->GetClass(), cache);
    int references = 0;
    for (auto [id, flags] : collector.seen)
    {
        // The flags passed with each ID must contain the 0x800 of a script field, also for
        // references inside records, arrays and lists.
        EXPECT_NE(flags & 0x800u, 0u);
        references += id == original;
    }
    // target, style state, record.icon, targets[0], targetList[0]
    EXPECT_EQ(references, 5);

    RecordingFunctor cloning;
    // Only the target's ID is mapped to the clone; null and other references go through unchanged.
    cloning.remap[original] = clone->GetInstanceID();
    PPtrRemapper rewrite(&cloning, true);
    TransferScriptFields(rewrite, k, k->GetClass(), cache);
    // Managed references are compared with the clone's scripting object, the style's background
    // further down with its instance ID, as that is how each one is held.
    ScriptingObjectPtr cloneObject = GetOrCreateScriptingObject(clone);
    EXPECT_EQ(k->target.Get(), cloneObject);
    EXPECT_EQ(k->record->icon.Get(), cloneObject);
    EXPECT_EQ((*k->targets)[0].Get(), cloneObject);
    EXPECT_EQ(k->targetList->Elements()[0].Get(), cloneObject);
    EXPECT_EQ(k->style->m_Ptr->m_States[3].m_Background.instanceID, clone->GetInstanceID());
}

TEST_F(ScriptFieldTransfer, SerializationCallbacksRunByPassAroundTheFields)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<WithCallbacks>());
    SerializationCommandList list;
    BuildSerializationCommands(GetWriteHandlers(), calvex::ClassOf<WithCallbacks>(), 0, list);
    // The callbacks bracket the fields, with those of the base class ahead of the derived one's.
    // One list serves all the passes, and the direction of the pass decides which callback does
    // its work.
    EXPECT_EQ(TopLevelNames(list),
              (std::vector<std::string>{"<callback>", "baseValue", "value", "<callback>"}));

    WithCallbacks* source = MakeInstance<WithCallbacks>("WithCallbacks");
    source->value = 4;
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // The write runs the first callback once and leaves the second alone; the read into the target
    // does the opposite.
    EXPECT_EQ(source->before, 1);
    EXPECT_EQ(source->after, 0);
    WithCallbacks* target = MakeInstance<WithCallbacks>("Target");
    ReadStream(bytes, false, target, cache);
    // The callback copies the value it finds, so 4 can be there only if the field had been read by
    // then.
    EXPECT_EQ(target->after, 4) << "after the fields were read";
    EXPECT_EQ(target->before, 0);
    TypeTree tree;
    BuildTree(target, cache, tree);
    // After the read the two were 0 and 4, and building the tree must leave their sum at 4.
    EXPECT_EQ(target->before + target->after, 4) << "the type tree calls neither";
}

TEST_F(ScriptFieldTransfer, TypeTreeNodesDescribeTheFields)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* k = MakeInstance<AllKinds>("Tree");
    TypeTree tree;
    BuildTree(k, cache, tree);
    // Indexes the top-level nodes by field name, so the checks do not depend on declaration order.
    std::map<std::string, TypeTreeIterator> nodes;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        nodes[it.Name()] = it;
    // Only the listed bits are tested: those in flags must be set, those in absent must be clear,
    // and others are ignored. The exact flags are the subject of
    // TypeTreeLeavesCarryTheirMetaFlags.
    struct Case
    {
        const char* field;
        const char* type;
        uint32_t flags;
        uint32_t absent = 0; // flags the node must not carry
    };
    constexpr uint32_t kOneLine = kTransferUsingFlowMappingStyle;
    // Both colour types are named "ColorRGBA" in the tree and differ in the one-line flag. A
    // collection of records takes the element class's name, while one of plain numbers is a
    // "vector".
    const Case cases[] = {
        {"flag", "UInt8", 0x800 | 0x100 | kAlignBytesFlag},
        {"letter", "UInt16", 0x800 | 0x2000000 | kAlignBytesFlag},
        {"number", "int", 0x800},
        {"text", "string", 0x800},
        {"v2", "Vector2f", 0x800 | kOneLine},
        {"v3", "Vector3f", 0x800 | kOneLine},
        {"v4", "Vector4f", 0x800 | kOneLine},
        {"rotation", "Quaternionf", 0x800 | kOneLine},
        {"color", "ColorRGBA", 0x800 | kOneLine},
        {"color32", "ColorRGBA", 0x800, kOneLine},
        {"rect", "Rectf", 0x800, kOneLine},
        {"matrix", "Matrix4x4f", 0x800, kOneLine},
        {"bounds", "AABB", 0x800, kOneLine},
        {"target", "PPtr<$Object>", 0x800},
        {"peer", "PPtr<$AllKinds>", 0x800},
        {"record", "Record", 0x800},
        {"numbers", "vector", 0x800},
        {"records", "Record", 0x800},
        {"curve", "AnimationCurve", 0x800},
        {"gradient", "GradientNEW", 0x800},
        {"style", "GUIStyle", 0x800},
        {"mask", "BitField", 0x800},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(nodes.count(c.field)) << c.field;
        EXPECT_STREQ(nodes[c.field].TypeName(), c.type) << c.field;
        EXPECT_EQ(nodes[c.field].GetNode().m_MetaFlag & c.flags, c.flags) << c.field;
        EXPECT_EQ(nodes[c.field].GetNode().m_MetaFlag & c.absent, 0u) << c.field;
    }
    // The flag sits on the two vectors inside the bounds and not on the bounds node itself.
    EXPECT_TRUE(nodes["bounds"].FirstChild().GetNode().m_MetaFlag & kOneLine) << "the centre of a Bounds";

    // Arrays of bytes (of bools too) align after their elements and after the field; other
    // narrow elements only after the field.
    for (auto [field, arrayAligns] : {std::pair{"bytes", true}, {"flags", true}, {"shorts", false}})
    {
        SCOPED_TRACE(field);
        // The field's node and the array node below it carry the align flag separately, so each is
        // looked at on its own.
        TypeTreeIterator vector = nodes[field];
        ASSERT_STREQ(vector.TypeName(), "vector");
        EXPECT_TRUE(vector.GetNode().m_MetaFlag & kAlignBytesFlag);
        TypeTreeIterator array = vector.FirstChild();
        ASSERT_TRUE(array.GetNode().m_IsArray);
        EXPECT_EQ((array.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, arrayAligns);
    }

    // An engine class's tree of the same value types agrees with the script's.
    TypeTree transformTree;
    GenerateObjectTypeTree(*m_Target->GetTransform(), transformTree, 0);
    // Counts the nodes that have both the right name and the flag; 2 means that neither is
    // missing.
    int agreeing = 0;
    for (TypeTreeIterator it = transformTree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        if (std::strcmp(it.Name(), "m_LocalPosition") == 0 || std::strcmp(it.Name(), "m_LocalRotation") == 0)
            agreeing += (it.GetNode().m_MetaFlag & kOneLine) != 0;
    EXPECT_EQ(agreeing, 2) << "the transform's position and rotation";
    // The path goes from the field to its array node, then past the size to the element. The
    // element has a generic type name although the field's node bears the class name.
    TypeTreeIterator data = nodes["records"].FirstChild().FirstChild().NextSibling();
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.TypeName(), "Generic Mono");
    EXPECT_TRUE(k->record) << "the tree pass fills a null nested field too";
}

// Every leaf of the trees the fields' kinds make, single values and collection
// elements, with its exact meta flags: its own, and those of the nodes above it
// (0x800 for a script field, 0x200000 for a one-line value).
TEST_F(ScriptFieldTransfer, TypeTreeLeavesCarryTheirMetaFlags)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* k = MakeInstance<AllKinds>("Tree");
    TypeTree tree;
    BuildTree(k, cache, tree);
    // Follows a path of node names split by slashes. "text/Array" is taken as the characters 0 to
    // 3 and then 5 to 9, after which start is 11, past the path's size of 10, and the loop ends. A
    // name that is not found gives a null node.
    auto find = [&](const std::string& path)
    {
        TypeTreeIterator node = tree.Root();
        for (size_t start = 0; start <= path.size() && !node.IsNull();)
        {
            // After the last slash find returns npos, and the minimum turns that into the end of
            // the path.
            const size_t end = std::min(path.find('/', start), path.size());
            TypeTreeIterator child = node.FirstChild();
            while (!child.IsNull() && path.compare(start, end - start, child.Name()) != 0)
                child = child.NextSibling();
            node = child;
            start = end + 1;
        }
        return node;
    };
    constexpr uint32_t F = 0x800;
    constexpr uint32_t kOneLine = kTransferUsingFlowMappingStyle;
    constexpr uint32_t kAlign = kAlignBytesFlag;
    using Names = std::vector<std::string>;
    const Names xyz{"x", "y", "z"};
    const Names xyzw{"x", "y", "z", "w"};
    const Names sizeAndData{"size", "data"};
    const Names reference{"m_FileID", "m_PathID"};
    // The names run row by row, from e00, e01 to e33, the order in which a matrix lies in the
    // stream.
    Names matrix;
    for (const char* row : {"0", "1", "2", "3"})
        for (const char* column : {"0", "1", "2", "3"})
            matrix.push_back(std::string("e") + row + column);
    struct Case
    {
        const char* node; // the leaf itself when leaves is empty
        Names leaves;
        uint32_t flags;
    };
    // These flags are compared for equality, so one bit too many fails as well. Single values
    // narrower than four bytes carry the align flag. Array elements do not, not even bytes: there
    // it belongs to the array or the field's node. Bits such as 0x100 for bools and 0x2000000 for
    // chars do go down to the size and data leaves.
    const Case cases[] = {
        {"flag", {}, F | 0x100 | kAlign},
        {"letter", {}, F | 0x2000000 | kAlign},
        {"tiny", {}, F | kAlign},
        {"octet", {}, F | kAlign},
        {"shade", {}, F | kAlign},
        {"shortValue", {}, F | kAlign},
        {"ushortValue", {}, F | kAlign},
        {"number", {}, F},
        {"unsignedNumber", {}, F},
        {"big", {}, F},
        {"ubig", {}, F},
        {"single", {}, F},
        {"precise", {}, F},
        {"mood", {}, F},
        {"text/Array", sizeAndData, F | 1},
        {"v2", {"x", "y"}, F | kOneLine},
        {"v3", xyz, F | kOneLine},
        {"v4", xyzw, F | kOneLine},
        {"rotation", xyzw, F | kOneLine},
        {"rect", {"x", "y", "width", "height"}, F},
        {"matrix", matrix, F},
        {"bounds/m_Center", xyz, F | kOneLine},
        {"bounds/m_Extent", xyz, F | kOneLine},
        {"color", {"r", "g", "b", "a"}, F | kOneLine | 1},
        {"color32", {"rgba"}, F | 1},
        {"mask", {"m_Bits"}, F | 0x400001},
        {"target", reference, F | 1},
        {"numbers/Array", sizeAndData, F},
        {"flags/Array", sizeAndData, F | 0x100},
        {"bytes/Array", sizeAndData, F},
        {"shorts/Array", sizeAndData, F},
        {"letters/Array", sizeAndData, F | 0x2000000},
        {"doubles/Array", sizeAndData, F},
        {"moods/Array", sizeAndData, F},
        {"texts/Array/data/Array", sizeAndData, F | 1},
        {"points/Array/data", xyz, F | kOneLine},
        {"matrices/Array/data", matrix, F},
        {"colors/Array/data", {"rgba"}, F | 1},
        {"targets/Array/data", reference, F | 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.node);
        TypeTreeIterator node = find(c.node);
        ASSERT_FALSE(node.IsNull());
        // An empty list of leaves means that the node itself is the leaf to check.
        if (c.leaves.empty())
        {
            EXPECT_TRUE(node.FirstChild().IsNull());
            EXPECT_EQ(node.GetNode().m_MetaFlag, c.flags);
            continue;
        }
        Names names;
        for (TypeTreeIterator leaf = node.FirstChild(); !leaf.IsNull(); leaf = leaf.NextSibling())
        {
            names.push_back(leaf.Name());
            EXPECT_TRUE(leaf.FirstChild().IsNull()) << leaf.Name();
            EXPECT_EQ(leaf.GetNode().m_MetaFlag, c.flags) << leaf.Name();
        }
        // Comparing the whole list checks the leaves' number and order together with their names.
        EXPECT_EQ(names, c.leaves);
    }
}

TEST_F(ScriptFieldTransfer, ReferenceTypeNamesOfAnyLengthAreWhole)
{
    HoldsLongNamed* holder = MakeInstance<HoldsLongNamed>("Holder");
    TypeTree tree;
    BuildTree(holder, CacheFor(holder->GetClass()), tree);
    // The holder's first serialized field is the reference whose type name is checked.
    TypeTreeIterator far = tree.Root().FirstChild();
    ASSERT_FALSE(far.IsNull());
    // The whole string is compared, so a name cut off at some buffer length would fail.
    EXPECT_EQ(std::string(far.TypeName()), "PPtr<$" + LongClassName() + ">");
}

TEST_F(ScriptFieldTransfer, ScriptComponentsCarryTheirFieldsInTheirOwnPasses)
{
    // Uses the components themselves rather than the fixture's passes, so the script's fields
    // travel within the component's own transfer.
    MonoBehaviour* source = AddScript(*MakeObject("Source"), MakeScript("AllKinds", "FieldTests"));
    MonoBehaviour* target = AddScript(*MakeObject("Target"), MakeScript("AllKinds", "FieldTests"));
    ASSERT_TRUE(source && target && source->GetInstance() && target->GetInstance());
    auto* k = static_cast<AllKinds*>(source->GetInstance());
    Fill(*k, 2);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, bytes, 0));
    ASSERT_TRUE(ReadObjectFromVector(*target, bytes, 0));
    // The instance is fetched again after the read, as reading a component may have to set up its
    // script instance.
    ASSERT_NE(target->GetInstance(), nullptr);
    ExpectSame(*static_cast<AllKinds*>(target->GetInstance()), *k);
    TypeTree tree;
    GenerateObjectTypeTree(*source, tree, 0);
    TypeTreeIterator last = tree.Root().FirstChild();
    // Goes to the last top-level node, which must be the last serialized field of the script
    // class.
    while (!last.NextSibling().IsNull())
        last = last.NextSibling();
    EXPECT_STREQ(last.Name(), "kept") << "the script's fields follow the component's own";
}

TEST_F(ScriptFieldTransfer, ImpossibleCountsMarkTheStreamAndLeaveFieldsUnchanged)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    Fill(*source, 0);
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // The offset of the "numbers" count: the first place where a copy with a marker count differs.
    AllKinds* marked = MakeInstance<AllKinds>("Marked");
    Fill(*marked, 0);
    // 0x3c is 60 elements against the 3 that Fill makes. The two counts already differ in their
    // lowest byte, which comes first in the stream, so the first difference is the start of the
    // count. This holds only while the fields in front are filled alike.
    marked->numbers = Array<int32_t>::New(0x3c);
    dynamic_array<uint8_t> markedBytes = Write(marked, cache);
    uint64_t offset = 0;
    while (offset < bytes.size() && bytes[offset] == markedBytes[offset])
        ++offset;
    // Confirms that the search stopped at the count and not at some other difference.
    ASSERT_EQ(markedBytes[offset], 0x3c);
    // The first two counts are negative as signed numbers and the third is the largest positive
    // one. 100000 looks ordinary but would take 400000 bytes, more than the stream has left.
    for (uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 100000u})
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(count);
            dynamic_array<uint8_t> damaged = bytes;
            // Stored reversed for the swapped read, so that the reader sees the intended number
            // after swapping.
            uint32_t stored = swapped ? __builtin_bswap32(count) : count;
            std::memcpy(damaged.data() + offset, &stored, 4);
            AllKinds* target = MakeInstance<AllKinds>("Target");
            // One element is a length the read would have to replace, so an unchanged address
            // means that the field was left alone.
            target->numbers = Array<int32_t>::New(1);
            auto* before = target->numbers.Get();
            bool corrupted = false;
            ReadStream(damaged, swapped, target, cache, &corrupted);
            EXPECT_TRUE(corrupted);
            EXPECT_EQ(target->numbers.Get(), before) << "the field is unchanged";
            EXPECT_FALSE(target->numberList) << "nothing after the damage is stored";
        }
}

// A stored text length is taken only when that many bytes are left: the text
// may run to the very end of the data, never past it.
TEST_F(ScriptFieldTransfer, TextLengthsBeyondTheBytesLeftAreRefused)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    Fill(*source, 0);
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // The offset of the "text" length: the first place where a copy with a longer text differs.
    AllKinds* marked = MakeInstance<AllKinds>("Marked");
    Fill(*marked, 0);
    // 60 characters against the 6 bytes of Fill's text, so the streams part at the first byte of
    // the length.
    marked->text = NewString(std::string(0x3c, 'x').c_str());
    dynamic_array<uint8_t> markedBytes = Write(marked, cache);
    uint64_t offset = 0;
    while (offset < bytes.size() && bytes[offset] == markedBytes[offset])
        ++offset;
    ASSERT_EQ(markedBytes[offset], 0x3c);
    // The bytes behind the length itself, which takes 4. A text of exactly this size ends where
    // the data ends.
    const uint32_t left = static_cast<uint32_t>(bytes.size() - offset - 4);
    struct Case
    {
        const char* name;
        uint32_t length;
        bool stored;
    };
    // The first two lengths lie on either side of the limit, one byte apart. The others would go
    // wrong if the length were taken as signed, or if adding it to a position wrapped around.
    const Case cases[] = {
        {"all the bytes left", left, true},        {"one more than the bytes left", left + 1, false},
        {"the largest count", 0x7FFFFFFFu, false}, {"negative as stored", 0x80000000u, false},
        {"all bits set", 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (swapped ? ", swapped" : ""));
            dynamic_array<uint8_t> damaged = bytes;
            uint32_t stored = swapped ? __builtin_bswap32(c.length) : c.length;
            std::memcpy(damaged.data() + offset, &stored, 4);
            AllKinds* target = MakeInstance<AllKinds>("Target");
            target->text = NewString("before");
            auto* before = target->text.Get();
            bool corrupted = false;
            ReadStream(damaged, swapped, target, cache, &corrupted);
            // Holds for the accepted length too, because that text uses up all the bytes that
            // belonged to later fields.
            EXPECT_TRUE(corrupted) << "the fields after the text find nothing left";
            // The string object must be replaced when the length fits and be the very same one
            // when it does not.
            EXPECT_EQ(target->text.Get() != before, c.stored);
            EXPECT_FALSE(target->numberList) << "nothing after the text is stored";
        }
}

// A stored bool of any byte reads as true, as a byte of exactly 1 in the field (and in each element of a bool
// array): native script code reads the field as a C++ bool, for which any other byte is undefined.
TEST_F(ScriptFieldTransfer, StoredBoolsOfAnyNonZeroByteReadAsOne)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    Fill(*source, 0);
    source->flag = false;
    // Both copies get three elements, so their streams have equal size and differ only in the
    // bools' own bytes.
    source->flags = Array<bool>::New(3);
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // Where the bool and the array's elements lie: the bytes a copy with them all true changes.
    AllKinds* marked = MakeInstance<AllKinds>("Marked");
    Fill(*marked, 0);
    marked->flag = true;
    marked->flags = Array<bool>::New(3);
    for (uint32_t i = 0; i < 3; ++i)
        (*marked->flags)[i] = true;
    const dynamic_array<uint8_t> markedBytes = Write(marked, cache);
    ASSERT_EQ(markedBytes.size(), bytes.size());
    // Collects the offsets in stream order: first the single flag, which is declared first, and
    // then the three elements.
    std::vector<size_t> bools;
    for (size_t at = 0; at < bytes.size(); ++at)
        if (bytes[at] != markedBytes[at])
            bools.push_back(at);
    ASSERT_EQ(bools.size(), 4u);
    // The flag gets 5 and the elements 0x80, 0 and 0xFF. Both reads must therefore give 1 for the
    // flag and 1, 0, 1 for the array.
    const uint8_t stored[] = {5, 0x80, 0, 0xFF};
    for (size_t i = 0; i < bools.size(); ++i)
        bytes[bools[i]] = stored[i];
    TypeTree tree;
    // The safe read needs a tree of the same layout. It can be built straight from the source, as
    // the bytes are in native order.
    BuildTree(source, cache, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "stream read");
        AllKinds* target = MakeInstance<AllKinds>("Target");
        bool corrupted = true;
        if (safe)
            ReadSafe(bytes, tree, false, target, cache, &corrupted);
        else
            ReadStream(bytes, false, target, cache, &corrupted);
        EXPECT_FALSE(corrupted);
        uint8_t flag = 0;
        // Copies the raw byte out, because comparing the field as a bool could not tell 1 from
        // another non-zero byte.
        std::memcpy(&flag, &target->flag, 1);
        EXPECT_EQ(flag, 1);
        ASSERT_FALSE(target->flags.IsNull());
        ASSERT_EQ(target->flags->Length(), 3u);
        const uint8_t expected[] = {1, 0, 1};
        for (uint32_t i = 0; i < 3; ++i)
        {
            uint8_t element = 0;
            std::memcpy(&element, &(*target->flags)[i], 1);
            EXPECT_EQ(element, expected[i]) << "element " << i;
        }
    }
}

// A stored reference to an object the field's class does not take (a damaged file's) reads as null; an Object
// field takes any object.
TEST_F(ScriptFieldTransfer, ReferencesToObjectsOfAnotherClassReadAsNull)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<AllKinds>());
    AllKinds* source = MakeInstance<AllKinds>("Source");
    AllKinds* peer = MakeInstance<AllKinds>("Peer");
    source->peer = Ref<AllKinds>(peer);
    source->target = m_TargetObject;
    dynamic_array<uint8_t> bytes = Write(source, cache);
    // The peer field now names the game object, the Object field the peer's component.
    const int32_t peerID = GetInstanceIDFromScriptingObject(peer);
    const int32_t objectID = m_Target->GetInstanceID();
    int swapped = 0;
    // Goes through the stream in words of four bytes, which is where the IDs lie. A remainder
    // shorter than a word is left as it is.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        int32_t stored = 0;
        std::memcpy(&stored, bytes.data() + at, 4);
        // Each ID turns into the other in a single pass, so a word that was just replaced is not
        // looked at again.
        const int32_t replaced = stored == peerID ? objectID : stored == objectID ? peerID : stored;
        swapped += replaced != stored;
        std::memcpy(bytes.data() + at, &replaced, 4);
    }
    // One word for each of the two fields. A different count would mean that an ID was missed or
    // that another value happened to equal one.
    ASSERT_EQ(swapped, 2);
    TypeTree tree;
    BuildTree(source, cache, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "stream read");
        AllKinds* target = MakeInstance<AllKinds>("Target");
        // Set beforehand, so the null below must come from the read refusing the stored object.
        target->peer = Ref<AllKinds>(peer);
        if (safe)
            ReadSafe(bytes, tree, false, target, cache);
        else
            ReadStream(bytes, false, target, cache);
        EXPECT_FALSE(target->peer) << "a game object is no AllKinds";
        // The same kind of exchange is accepted here, since a script component is an Object as
        // well.
        EXPECT_EQ(target->target.Get(), static_cast<calvex::MObject*>(peer));
    }
}
