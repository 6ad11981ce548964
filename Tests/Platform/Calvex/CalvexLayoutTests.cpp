/*
 * Checks the class metadata the runtime builds from Reflect functions against the layout the C++
 * compiler gives: field order, kinds, offsets, access, parents, and the bytes no registration
 * covers. The first tests look classes up in the CalvexTests.dll image, after EnsureTestRuntime
 * has run for the suite. The coverage and missing-interface tests load small assemblies of their
 * own, made from the classes declared here. A log hook appends the messages of those loads to
 * s_Logged, which both tests share, so what one leaves there matters to the other. The last test
 * consists of static_asserts and fails at compile time.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace calvextest;

namespace
{
class CalvexLayout : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // Fills in the image and the namespace, so tests pass only the simple name.
    static const ClassInfo* Class(const char* name)
    {
        return FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", name);
    }
};

// One expected field. The offset comes from CALVEX_OFFSETOF, so the metadata is compared with the
// compiler's layout and not with numbers kept by hand.
struct FieldCase
{
    const char* name;
    uint8_t kind;
    int32_t offset;
    uint16_t access;
};

TEST_F(CalvexLayout, FieldsKeepOrderKindsOffsetsAndAccess)
{
    // Row i is compared with fields[i], so a field added to Component needs its row at the same
    // position. Arrays and lists differ in kind: numbers is kTypeSZArray, records
    // kTypeGenericInst.
    const FieldCase cases[] = {
        {"flag", kTypeBoolean, CALVEX_OFFSETOF(Component, flag), FA::Public},
        {"letter", kTypeChar, CALVEX_OFFSETOF(Component, letter), FA::Public},
        {"tiny", kTypeI1, CALVEX_OFFSETOF(Component, tiny), FA::Public},
        {"wide", kTypeU2, CALVEX_OFFSETOF(Component, wide), FA::Public},
        {"big", kTypeI8, CALVEX_OFFSETOF(Component, big), FA::Public},
        {"precise", kTypeR8, CALVEX_OFFSETOF(Component, precise), FA::Public},
        {"mood", kTypeValueType, CALVEX_OFFSETOF(Component, mood), FA::Public},
        {"where", kTypeValueType, CALVEX_OFFSETOF(Component, where), FA::Public},
        {"title", kTypeString, CALVEX_OFFSETOF(Component, title), FA::Public},
        {"record", kTypeClass, CALVEX_OFFSETOF(Component, record), FA::Public},
        {"numbers", kTypeSZArray, CALVEX_OFFSETOF(Component, numbers), FA::Public},
        {"records", kTypeGenericInst, CALVEX_OFFSETOF(Component, records), FA::Public},
        {"other", kTypeClass, CALVEX_OFFSETOF(Component, other), FA::Public},
        {"hidden", kTypeI4, CALVEX_OFFSETOF(Component, hidden), FA::Private},
        {"calls", kTypeI4, CALVEX_OFFSETOF(Component, calls), FA::Private},
    };
    const ClassInfo* component = Class("Component");
    ASSERT_NE(component, nullptr);
    // Stops the test on a mismatch, because the loop indexes fields by the length of cases.
    ASSERT_EQ(component->fields.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const FieldInfo& f = *component->fields[i];
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(f.name, cases[i].name);
        EXPECT_EQ(f.type->kind, cases[i].kind);
        EXPECT_EQ(f.offset, cases[i].offset);
        // The mask leaves only the access bits, so other flags on a field cannot fail the
        // comparison.
        EXPECT_EQ(f.flags & FA::AccessMask, cases[i].access);
        EXPECT_EQ(f.parent, component);
    }
    EXPECT_GE(component->fields[0]->offset, 32) << "component fields follow the engine object's two fields";
    // Neither name is among Component's own fields checked above, so FindField has to look further
    // than the class it is given. With 8-byte pointers the second one ends at 32, the lower bound
    // of the line before.
    EXPECT_EQ(FindField(component, "m_NativeInstanceID")->offset, 16);
    EXPECT_EQ(FindField(component, "m_NativePointer")->offset, 24);
}

TEST_F(CalvexLayout, ClassesValueTypesAndEnums)
{
    const ClassInfo* component = Class("Component");
    EXPECT_EQ(component->parent, Class("Thing"));
    EXPECT_EQ(Class("Thing")->parent, nullptr)
        << "EngineObject is the engine API's root, not registered here";
    // A nested class is looked up with a slash between outer and inner name, while FullNameOf
    // writes a plus.
    const ClassInfo* record =
        FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", "Component/Record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->declaring, component);
    EXPECT_EQ(record->flags & TA::Serializable, TA::Serializable);
    EXPECT_EQ(FullNameOf(record), "CalvexTests.Component+Record");

    const ClassInfo* point = Class("Point");
    EXPECT_TRUE(point->valueType);
    // The value size leaves the header out: the two fields sit at 16 and 20 and end at 24, and 24
    // - 16 = 8.
    EXPECT_EQ(ValueSizeOf(point), 8);
    EXPECT_EQ(point->fields[0]->offset, 16) << "value-type field offsets include the header";
    EXPECT_EQ(point->fields[1]->offset, 20);
    const ClassInfo* mood = Class("Mood");
    EXPECT_TRUE(mood->isEnum);
    // An enum's element class is its underlying integer type, here one byte wide, which also gives
    // the size of 1 below.
    EXPECT_EQ(mood->elementClass, CorlibClass(kTypeU1));
    EXPECT_EQ(ValueSizeOf(mood), 1);
}

TEST_F(CalvexLayout, CoreListHasItemsSecondAndThreeInstanceFieldsFirst)
{
    const ClassInfo* list = ClassOf<List<Ref<Record>>>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name, "List`1");
    EXPECT_EQ(list->nameSpace, "System.Collections.Generic");
    EXPECT_EQ(list->image, CorlibImage());
    // The field at index 0 must be static: _items is at index 1, yet comes first once the loop
    // below has dropped the statics.
    ASSERT_GE(list->fields.size(), 4u);
    EXPECT_EQ(list->fields[1]->name, "_items");
    EXPECT_EQ(list->fields[1]->type->kind, kTypeSZArray);
    EXPECT_EQ(list->fields[1]->type->klass->elementClass, ClassOf<Record>());
    std::vector<std::string> instance;
    for (const auto& f : list->fields)
        if ((f->flags & FA::Static) == 0)
            instance.push_back(f->name);
    EXPECT_EQ(instance, (std::vector<std::string>{"_items", "_size", "_version"}));
    EXPECT_EQ(list, ClassOf<List<Ref<Record>>>()) << "one instance per element class";
}

// Members registration forgets, between members whose alignment rules out padding.
class Gappy : public MObject
{
    CALVEX_CLASS(Gappy, MObject);

public:
    int32_t counted;      // 16
    int32_t forgotten;    // 20
    int32_t after;        // 24
    void* handle;         // 32, native
    int64_t forgottenToo; // 40
    bool last;            // 48, then padding to 56
};
// Pins the offsets written beside the members, which the expected ranges below repeat. The bool
// ends at 49, and 8-byte alignment rounds the size up to 56.
static_assert(sizeof(Gappy) == 56);

void Gappy::Reflect(ClassBuilder<Gappy>& r)
{
    r.Field("counted", &Gappy::counted, FA::Public);
    r.Field("after", &Gappy::after, FA::Public);
    // Native counts as coverage just as Field does: the pointer at offset 32 is absent from the
    // expected ranges.
    r.Native(&Gappy::handle);
    r.Field("last", &Gappy::last, FA::Public);
}

// Adds a registered member: the parent's gaps are the parent's report.
class GappyChild : public Gappy
{
    CALVEX_CLASS(GappyChild, Gappy);

public:
    Ref<Node> own;
};

void GappyChild::Reflect(ClassBuilder<GappyChild>& r)
{
    r.Field("own", &GappyChild::own, FA::Public);
}

// An engine object with an interface and nothing else: all its bytes are the runtime's.
class Greeting : public EngineObject, public IGreeter
{
    CALVEX_CLASS(Greeting, EngineObject);

public:
    int32_t Greet(int32_t times) override { return times; }
};

void Greeting::Reflect(ClassBuilder<Greeting>& r)
{
    r.Implements<IGreeter>();
}

// A value type has no header of its own in C++, so forgotten is at 4 here but at 4 + 16 = 20 in
// the metadata.
struct Triple
{
    float a;
    float forgotten;
    float c;
};

// Kept outside the tests because the log hooks are lambdas without captures and can reach only
// static data.
std::vector<std::string> s_Logged;

void RegisterCoverage(AssemblyBuilder& a)
{
    a.Class<Gappy>("Coverage", "Gappy");
    a.Class<GappyChild>("Coverage", "GappyChild");
    a.Class<Greeting>("Coverage", "Greeting");
    // Triple has no Reflect member, so its registration is passed as a lambda.
    a.Struct<Triple>("Coverage", "Triple",
                     [](ClassBuilder<Triple>& r)
                     {
                         r.Field("a", &Triple::a, FA::Public);
                         r.Field("c", &Triple::c, FA::Public);
                     });
}

// Copies the ranges into pairs, which gtest can compare and print. The lookup result is
// dereferenced at once, so the coverage assembly must be loaded before the call.
std::vector<std::pair<int32_t, int32_t>> Uncovered(const char* name)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const ByteRange& range :
         FindClassInImage(FindImage("CalvexCoverageTests.dll"), "Coverage", name)->uncoveredBytes)
        ranges.emplace_back(range.offset, range.size);
    return ranges;
}

TEST_F(CalvexLayout, BytesNoRegistrationCoversAreFoundAndReportedInDebugBuilds)
{
    // The hook is in place only for the load and is put back before the checks, so s_Logged holds
    // the load's messages and nothing logged later.
    const LogHook previous = SetLogHook([](const char* message, bool) { s_Logged.emplace_back(message); });
    LoadAssembly(AssemblyEntry{"CalvexCoverageTests.dll", &RegisterCoverage});
    SetLogHook(previous);

    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    // Two more gaps exist and must not be listed: 28 to 32, which aligns the pointer, and 49 to
    // 56, the tail.
    EXPECT_EQ(Uncovered("Gappy"), (Ranges{{20, 4}, {40, 8}})) << "{offset, size}; padding is not reported";
    EXPECT_EQ(Uncovered("GappyChild"), Ranges{});
    EXPECT_EQ(Uncovered("Greeting"), Ranges{}) << "header, engine-object fields and interface pointer";
    EXPECT_EQ(Uncovered("Triple"), (Ranges{{20, 4}})) << "value-type offsets include the header";
    EXPECT_TRUE(Class("Component")->uncoveredBytes.empty());
#ifdef NDEBUG
    // Only the messages depend on the build; the ranges checked above are recorded with NDEBUG
    // too.
    EXPECT_TRUE(s_Logged.empty());
#else
    // One message per range, not per class: Gappy gives two.
    EXPECT_EQ(s_Logged,
              (std::vector<std::string>{
                  "calvex: 4 bytes at offset 20 of Coverage.Gappy are covered by no field or native "
                  "registration",
                  "calvex: 8 bytes at offset 40 of Coverage.Gappy are covered by no field or native "
                  "registration",
                  "calvex: 4 bytes at offset 20 of Coverage.Triple are covered by no field or native "
                  "registration",
              }));
#endif
}

// An interface of an assembly nobody loaded: its class is never made.
class INeverLoaded
{
public:
    virtual void Wave() = 0;
    static void Reflect(ClassBuilder<INeverLoaded>&) {}

protected:
    // Protected and not virtual, so nobody can delete an object through the interface pointer.
    ~INeverLoaded() = default;
};

class EarlyWaver : public MObject, public INeverLoaded
{
    CALVEX_CLASS(EarlyWaver, MObject);

public:
    void Wave() override {}
};

void EarlyWaver::Reflect(ClassBuilder<EarlyWaver>& r)
{
    r.Implements<INeverLoaded>();
}

TEST_F(CalvexLayout, AClassWhoseInterfaceIsNotLoadedYetIsMadeWithoutItAndTheErrorSaysSo)
{
    // A repeated run loads an assembly of a new name: a loaded one is not made again.
    static int runs = 0;
    const std::string assembly = "CalvexEarlyTests" + std::to_string(++runs) + ".dll";
    // In debug builds the coverage test leaves its messages here, and the comparison below is with
    // the whole list.
    s_Logged.clear();
    const LogHook previous = SetLogHook([](const char* message, bool) { s_Logged.emplace_back(message); });
    // Registers the class alone and not INeverLoaded, which is what makes the interface unknown at
    // this load.
    LoadAssembly(AssemblyEntry{assembly.c_str(),
                               [](AssemblyBuilder& a) { a.Class<EarlyWaver>("Early", "EarlyWaver"); }});
    SetLogHook(previous);

    const ClassInfo* waver = FindClassInImage(FindImage(assembly.c_str()), "Early", "EarlyWaver");
    ASSERT_NE(waver, nullptr);
    EXPECT_TRUE(waver->interfaces.empty());
    // No NDEBUG branch here: unlike the coverage report, this error is expected in both builds.
    EXPECT_EQ(s_Logged,
              std::vector<std::string>{"calvex: Early.EarlyWaver implements an interface whose assembly "
                                       "is not loaded; load that assembly first"});
    // The coverage test does not clear the list before its load, so it must be left empty for any
    // test order.
    s_Logged.clear();
}

// Uses no fixture, since nothing here needs a running runtime.
TEST(CalvexHeader, ObjectHeaderAndFirstFields)
{
    static_assert(sizeof(MObject) == 16);
    static_assert(CALVEX_OFFSETOF(EngineObject, m_NativeInstanceID) == 16);
    static_assert(CALVEX_OFFSETOF(EngineObject, m_NativePointer) == 24);
    static_assert(ArrayBase::kElementsOffset == 24);
    static_assert(CALVEX_OFFSETOF(ListBase, _items) == 16);
    // A Ref is exactly one pointer wide, so a reference field takes no extra bytes for
    // bookkeeping.
    static_assert(sizeof(Ref<Node>) == sizeof(void*));
}
} // namespace
