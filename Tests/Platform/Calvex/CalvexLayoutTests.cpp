#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <string>

using namespace calvextest;

namespace
{
class CalvexLayout : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    static const ClassInfo* Class(const char* name)
    {
        return FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", name);
    }
};

struct FieldCase
{
    const char* name;
    uint8_t kind;
    int32_t offset;
    uint16_t access;
};

TEST_F(CalvexLayout, FieldsKeepOrderKindsOffsetsAndAccess)
{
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
    ASSERT_EQ(component->fields.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const FieldInfo& f = *component->fields[i];
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(f.name, cases[i].name);
        EXPECT_EQ(f.type->kind, cases[i].kind);
        EXPECT_EQ(f.offset, cases[i].offset);
        EXPECT_EQ(f.flags & FA::AccessMask, cases[i].access);
        EXPECT_EQ(f.parent, component);
    }
    EXPECT_GE(component->fields[0]->offset, 32) << "component fields follow the engine object's two fields";
    EXPECT_EQ(FindField(component, "m_NativeInstanceID")->offset, 16);
    EXPECT_EQ(FindField(component, "m_NativePointer")->offset, 24);
}

TEST_F(CalvexLayout, ClassesValueTypesAndEnums)
{
    const ClassInfo* component = Class("Component");
    EXPECT_EQ(component->parent, Class("Thing"));
    EXPECT_EQ(Class("Thing")->parent, nullptr)
        << "EngineObject is the engine API's root, not registered here";
    const ClassInfo* record =
        FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", "Component/Record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->declaring, component);
    EXPECT_EQ(record->flags & TA::Serializable, TA::Serializable);
    EXPECT_EQ(FullNameOf(record), "CalvexTests.Component+Record");

    const ClassInfo* point = Class("Point");
    EXPECT_TRUE(point->valueType);
    EXPECT_EQ(ValueSizeOf(point), 8);
    EXPECT_EQ(point->fields[0]->offset, 16) << "value-type field offsets include the header";
    EXPECT_EQ(point->fields[1]->offset, 20);
    const ClassInfo* mood = Class("Mood");
    EXPECT_TRUE(mood->isEnum);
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

TEST(CalvexHeader, ObjectHeaderAndFirstFields)
{
    static_assert(sizeof(MObject) == 16);
    static_assert(CALVEX_OFFSETOF(EngineObject, m_NativeInstanceID) == 16);
    static_assert(CALVEX_OFFSETOF(EngineObject, m_NativePointer) == 24);
    static_assert(ArrayBase::kElementsOffset == 24);
    static_assert(CALVEX_OFFSETOF(ListBase, _items) == 16);
    static_assert(sizeof(Ref<Node>) == sizeof(void*));
}
} // namespace
