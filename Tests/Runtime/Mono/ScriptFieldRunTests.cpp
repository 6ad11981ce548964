/*
 * Checks that copying neighbouring plain fields as one block gives the same bytes and fields as
 * handling them one at a time. The tests look at the command lists built for PlainRuns, then write
 * a filled instance and read it back by the stream and safe reads in both byte orders. Fill gives
 * source and target different contents by seed, and SameFields reports for each serialized field
 * whether the two agree. Streams cut short show how far a read gets before its data ends.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/SerializationCommandBuilder.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// The stream read and the write copy runs of plain fields that lie alike in
// the stream and the object at once; the other passes, and every run the read
// cannot copy, go field by field. Either way the bytes and fields must be the same.
using namespace ScriptFieldsTests;

namespace
{
class ScriptFieldRuns : public ScriptFieldFixture
{
protected:
    // The target object has to exist before Fill runs, because Fill stores m_TargetObject in the
    // reference field when the seed is 1.
    void SetUp() override
    {
        ScriptFieldFixture::SetUp();
        m_Target = MakeObject("Target");
        m_TargetObject = Ref<E::Object>(static_cast<E::Object*>(GetOrCreateScriptingObject(m_Target)));
    }

    // Seeds 1 and 2 give a different value in each serialized field, so a target filled with 2
    // that equals a source filled with 1 can only have got its values from the read.
    void Fill(PlainRuns& r, int seed)
    {
        const float f = static_cast<float>(seed);
        r.a0 = 100 + seed;
        r.a1 = 1.5f + f;
        r.a2 = {2 + f, 3 + f, 4 + f};
        r.a3 = static_cast<uint8_t>(50 + seed);
        r.b0 = static_cast<uint8_t>(60 + seed);
        r.c0 = static_cast<int16_t>(-700 - seed);
        r.d0 = 800 + seed;
        // Left at 0 here because it is not serialized; tests that care about it set it themselves
        // after the fill.
        r.between = 0;
        r.d1 = 900 + seed;
        r.ref = seed == 1 ? m_TargetObject : Ref<E::Object>();
        r.e0 = 1000 + seed;
        r.e1 = {0.25f + f, 0.5f, 0.75f, 1};
        for (int i = 0; i < 16; ++i)
            r.m.m[i] = static_cast<float>(i * 7 + seed);
        r.f0 = 1100 + seed;
        // The lengths follow the seed too: seed 1 makes 3 triples and 2 pairs, seed 2 makes 4 and
        // 3. Reading one into the other therefore also has to change the collections' sizes.
        r.triples = Array<Triple>::New(2 + seed);
        for (uint32_t i = 0; i < r.triples->Length(); ++i)
            (*r.triples)[i] = {int32_t(i) + seed, int32_t(i) * 2, 0.5f * f};
        r.pairs = List<Ref<Pair>>::New();
        for (int i = 0; i < 1 + seed; ++i)
        {
            Ref<Pair> pair = calvex::New<Pair>();
            pair->first = 10 * i + seed;
            pair->second = -i;
            r.pairs->Add(pair);
        }
        r.g0 = 1200 + seed;
        r.g1 = {{1 + f, 2, 3}, {4, 5, 6 + f}};
        r.g2 = {0x1234 + seed};
    }

    // Which of the fields of a equal those of b, in declaration order ("between" is not serialized).
    static std::vector<bool> SameFields(const PlainRuns& a, const PlainRuns& b)
    {
        auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
        auto sameTriples = [](const Ref<Array<Triple>>& x, const Ref<Array<Triple>>& y)
        {
            // A null collection on either side counts as a difference, even when both are null.
            if (!x || !y || x->Length() != y->Length())
                return false;
            for (uint32_t i = 0; i < x->Length(); ++i)
                if ((*x)[i].x != (*y)[i].x || (*x)[i].y != (*y)[i].y || (*x)[i].z != (*y)[i].z)
                    return false;
            return true;
        };
        auto samePairs = [](const Ref<List<Ref<Pair>>>& x, const Ref<List<Ref<Pair>>>& y)
        {
            if (!x || !y || x->Count() != y->Count())
                return false;
            for (int32_t i = 0; i < x->Count(); ++i)
                if (x->Elements()[i]->first != y->Elements()[i]->first ||
                    x->Elements()[i]->second != y->Elements()[i]->second)
                    return false;
            return true;
        };
        return {same(a.a0, b.a0),
                same(a.a1, b.a1),
                same(a.a2, b.a2),
                same(a.a3, b.a3),
                same(a.b0, b.b0),
                same(a.c0, b.c0),
                same(a.d0, b.d0),
                same(a.d1, b.d1),
                a.ref.Get() == b.ref.Get(),
                same(a.e0, b.e0),
                same(a.e1, b.e1),
                same(a.m, b.m),
                same(a.f0, b.f0),
                sameTriples(a.triples, b.triples),
                samePairs(a.pairs, b.pairs),
                same(a.g0, b.g0),
                same(a.g1, b.g1),
                same(a.g2.m_Mask, b.g2.m_Mask)};
    }

    Orvel::GameObject* m_Target = nullptr;
    Ref<E::Object> m_TargetObject;
};

// The list's shape: a field's name, a block as "first*count", a run of nested commands in braces.
std::string Outline(const SerializationCommand* begin, const SerializationCommand* end)
{
    std::string text;
    // Nested commands lie directly behind their parent in one flat array, so the step of 1 +
    // nestedCount lands on the next sibling.
    for (const SerializationCommand* command = begin; command != end; command += 1 + command->nestedCount)
    {
        if (!text.empty())
            text += " ";
        text += command->fieldName != nullptr ? command->fieldName : "<callback>";
        // A block keeps its fields' commands nested behind it, but prints only their number. For
        // the run a0 to a3 nestedCount is 4, which gives "a0*4", and the loop goes on five
        // commands later at b0.
        if (command->blockBytes != 0)
            text += "*" + std::to_string(command->nestedCount);
        else if (command->nestedCount != 0)
            text += "{" + Outline(command + 1, command + 1 + command->nestedCount) + "}";
    }
    return text;
}
std::string Outline(const SerializationCommandList& list)
{
    return Outline(list.commands.begin(), list.commands.end());
}
} // namespace

// The block layout depends on the pass: the stream read and the write join fields, while the safe
// read, the type tree and the swapped read keep one command for each, as they need the fields
// apart.
TEST_F(ScriptFieldRuns, StreamReadCopiesRunsUntilTheLayoutsPart)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<PlainRuns>());
    const SerializationCommandList* read = GetOrBuildSerializationCommandCache(cache, kPassStreamRead);
    ASSERT_NE(read, nullptr);
    // The byte a3 closes the first run, since the stream pads after it. The reference, the matrix
    // and the collections stand alone, and f0 has no plain neighbour to join. Inside triples and
    // pairs the elements' own fields form runs again.
    EXPECT_EQ(Outline(*read), "a0*4 b0 c0 d0 d1 ref e0*2 m f0 triples{x*3} pairs{first*2} g0*3")
        << "a padded byte ends a run, a field the object holds in between keeps d0 and d1 apart";
    // a0 (4), a1 (4), a2 (12) and a3 (1): the stream aligns after the byte.
    EXPECT_EQ(read->commands[0].blockBytes, 21u);

    const SerializationCommandList* write = GetOrBuildSerializationCommandCache(cache, kPassWrite);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(Outline(*write), Outline(*read)) << "the write copies the same runs";
    for (uint16_t key : {kPassSafeRead, kPassTypeTree})
    {
        const SerializationCommandList* list = GetOrBuildSerializationCommandCache(cache, key);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Outline(*list),
                  "a0 a1 a2 a3 b0 c0 d0 d1 ref e0 e1 m f0 triples{x y z} pairs{first second} g0 g1 g2")
            << "pass " << key << " keeps one command per field";
    }
    // The swapped list is built directly from its handlers instead of being fetched from the
    // cache.
    SerializationCommandList swapped;
    BuildSerializationCommands(GetSwappedReadHandlers(), calvex::ClassOf<PlainRuns>(), 0, swapped);
    EXPECT_EQ(Outline(swapped).find('*'), std::string::npos) << "the swapped read reverses each value";
}

// Both file byte orders are combined with both kinds of read, and each combination gets a fresh
// target.
TEST_F(ScriptFieldRuns, RunsRoundTripInEveryReadAndLeaveOtherFieldsAlone)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<PlainRuns>());
    PlainRuns* source = MakeInstance<PlainRuns>("Source");
    Fill(*source, 1);
    // These bytes are the yardstick for the last check: whatever order the file used, writing the
    // target again has to reproduce them.
    const dynamic_array<uint8_t> written = Write(source, cache);
    for (bool bigEndian : {false, true})
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                         (safe ? ", safe read" : ""));
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            TypeTree stored;
            bool swapped = false;
            WriteFile(source, cache, bigEndian, bytes, stored, swapped);
            PlainRuns* target = MakeInstance<PlainRuns>("Target");
            Fill(*target, 2);
            // The field lies in the object between d0 and d1. A copy that ran across both would
            // overwrite the 777.
            target->between = 777;
            bool corrupted = true;
            if (safe)
                ReadSafe(bytes, stored, swapped, target, cache, &corrupted);
            else
                EXPECT_EQ(ReadStream(bytes, swapped, target, cache, &corrupted), bytes.size());
            EXPECT_FALSE(corrupted);
            EXPECT_EQ(SameFields(*target, *source), std::vector<bool>(18, true));
            EXPECT_EQ(target->between, 777) << "a field between two of a run is not serialized";
            const dynamic_array<uint8_t> again = Write(target, cache);
            EXPECT_TRUE(again.size() == written.size() &&
                        std::equal(again.begin(), again.end(), written.begin()))
                << "written back byte for byte";
        }
}

// The same object is written by two command lists, one with blocks and one without, and the
// streams are compared.
TEST_F(ScriptFieldRuns, BlockWritesGiveTheBytesOfOneWritePerField)
{
    PlainRuns* source = MakeInstance<PlainRuns>("Source");
    Fill(*source, 1);
    // A block that took in this field would add its bytes to one stream and not to the other.
    source->between = 777;
    SerializationPassHandlers perField = GetWriteHandlers();
    // Without a block handler the builder has to leave each field as a command of its own.
    perField.block = nullptr;
    auto write = [&](const SerializationPassHandlers& pass)
    {
        SerializationCommandList list;
        BuildSerializationCommands(pass, source->GetClass(), 0, list);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryStreamWriter writer(0, kRunningPlatform);
        writer.GetCachedWriter().Start(&sink);
        ExecuteSerializationCommands(list, &writer, ScriptingInstance{1, source, source->GetClass()});
        writer.GetCachedWriter().End();
        return bytes;
    };
    const dynamic_array<uint8_t> blocks = write(GetWriteHandlers());
    const dynamic_array<uint8_t> fields = write(perField);
    // The sizes are asserted first because std::equal takes the second range to be as long as the
    // first.
    ASSERT_EQ(blocks.size(), fields.size());
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), fields.begin()));
}

TEST_F(ScriptFieldRuns, AStreamEndingInsideARunStoresTheFieldsBeforeTheEnd)
{
    MonoScriptCache* cache = CacheFor(calvex::ClassOf<PlainRuns>());
    PlainRuns* source = MakeInstance<PlainRuns>("Source");
    Fill(*source, 1);
    const dynamic_array<uint8_t> bytes = Write(source, cache);
    struct Case
    {
        const char* what;
        size_t cut; // bytes removed from the end
        size_t fieldsRead;
    };
    // The first run holds a0 and a1 in bytes 0 to 7 and a2 in bytes 8 to 19, so 14 bytes end
    // inside a2 with 2 fields complete. The last run is g0 (4), g1 (24) and g2 (4), 32 bytes in
    // all. Cutting 2 ends inside g2 after 17 fields; cutting 30 leaves 2 bytes of g0, after the 15
    // fields before it.
    const Case cases[] = {
        {"inside the first run's vector", bytes.size() - 14, 2},
        {"inside the last run's final field", 2, 17},
        {"in the last run's first field", 24 + 4 + 2, 15},
        {"nothing", bytes.size(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(c.cut));
        PlainRuns* target = MakeInstance<PlainRuns>("Target");
        // Seed 2 differs from the source in each field, so a field that was not read shows up as
        // unequal.
        Fill(*target, 2);
        bool corrupted = false;
        ReadStream(cut, false, target, cache, &corrupted);
        EXPECT_TRUE(corrupted);
        // The flags follow declaration order: the fields in front of the cut must equal the
        // source, and the one cut through and those behind it must not have been taken from the
        // stream.
        std::vector<bool> expected(18, false);
        std::fill(expected.begin(), expected.begin() + static_cast<ptrdiff_t>(c.fieldsRead), true);
        EXPECT_EQ(SameFields(*target, *source), expected);
    }
}
