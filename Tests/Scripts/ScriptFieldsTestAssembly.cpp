/*
 * Describes the test script classes to the runtime by hand. Each Reflect function lists one
 * class's fields in order, with the registered name, the member pointer that gives type and place,
 * and the access flags. RegisterAssembly declares the enums, structs and classes under one
 * namespace, and the entry function at the end hands that callback out with the assembly's name.
 * The names, flags and order given here are the test data, so changing one changes the case that a
 * class stands for.
 */
#include "Tests/Scripts/ScriptFieldsTestAssembly.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Runtime/Mono/ScriptingClasses.h"

namespace ScriptFieldsTests
{
using calvex::ClassBuilder;
namespace FA = calvex::FA;
namespace TA = calvex::TA;

namespace
{
constexpr const char* kNamespace = "FieldTests";
// Given to the record classes, which derive from MObject directly. The component classes are
// registered without flags and take the builder's default.
constexpr uint32_t kSerializable = TA::Public | TA::Serializable;

ScriptingClassPtr EngineAttribute(const char* name)
{
    return FindScriptingClass("OrvelEngine.dll", "OrvelEngine", name);
}
// Marks the field registered last.
template <class T> void MarkLastField(ClassBuilder<T>& r, const char* attribute)
{
    // Takes the newest entry of the field list, so the call must come straight after the Field
    // call it is meant for, and at least one field must be registered.
    r.Class().fields.back()->attributes.push_back(EngineAttribute(attribute));
}
} // namespace

void Record::Reflect(ClassBuilder<Record>& r)
{
    // ".ctor" is the name .NET metadata gives an instance constructor. Ctor sets level to 5, which
    // tells a constructed Record from a zero-filled one.
    r.Method(".ctor", &Record::Ctor);
    r.Field("level", &Record::level, FA::Public);
    r.Field("label", &Record::label, FA::Public);
    r.Field("icon", &Record::icon, FA::Public);
}

template <int N> void Level<N>::Reflect(ClassBuilder<Level>& r)
{
    r.Field("value", &Level::value, FA::Public);
    r.Field("next", &Level::next, FA::Public);
}
// Ends the chain: Level<9>::next refers to this class, which has no next, so Level<11> is never
// named. As a member of an explicit class specialization it is defined without "template <>".
void Level<10>::Reflect(ClassBuilder<Level>& r)
{
    r.Field("value", &Level::value, FA::Public);
}

void AllKinds::Reflect(ClassBuilder<AllKinds>& r)
{
// The registered name is the member's own spelling, so renaming a member also renames the field in
// the layout. Fields that need other flags or another name are written out below.
#define FIELD(name) r.Field(#name, &AllKinds::name, FA::Public)
    FIELD(flag);
    FIELD(letter);
    FIELD(tiny);
    FIELD(octet);
    FIELD(shortValue);
    FIELD(ushortValue);
    FIELD(number);
    FIELD(unsignedNumber);
    FIELD(big);
    FIELD(ubig);
    FIELD(single);
    FIELD(precise);
    FIELD(text);
    FIELD(mood);
    FIELD(shade);
    FIELD(narrow);
    FIELD(v2);
    FIELD(v3);
    FIELD(v4);
    FIELD(rect);
    FIELD(rotation);
    FIELD(matrix);
    FIELD(bounds);
    FIELD(color);
    FIELD(color32);
    FIELD(mask);
    FIELD(curve);
    FIELD(gradient);
    FIELD(offset);
    FIELD(style);
    FIELD(target);
    FIELD(peer);
    FIELD(record);
    FIELD(point);
    FIELD(chain);
    FIELD(numbers);
    FIELD(flags);
    FIELD(bytes);
    FIELD(shorts);
    FIELD(letters);
    FIELD(doubles);
    FIELD(texts);
    FIELD(points);
    FIELD(matrices);
    FIELD(colors);
    FIELD(moods);
    FIELD(records);
    FIELD(pointArray);
    FIELD(targets);
    FIELD(curves);
    FIELD(gradients);
    FIELD(offsets);
    FIELD(styles);
    FIELD(numberList);
    FIELD(textList);
    FIELD(recordList);
    FIELD(targetList);
    FIELD(jagged);
#undef FIELD
    r.Field("hidden", &AllKinds::hidden, FA::Private);
    // Has the same flags as hidden; the attribute added next is the only difference between the
    // two cases.
    r.Field("kept", &AllKinds::kept, FA::Private);
    MarkLastField(r, "SerializeField");
    r.Field("readonlyValue", &AllKinds::readonlyValue, FA::Public | FA::InitOnly);
    r.Field("notSerialized", &AllKinds::notSerialized, FA::Public | FA::NotSerialized);
    // A C++ identifier cannot hold a dot, so the registered name has to differ from the member's
    // name here.
    r.Field("has.dot", &AllKinds::dotted, FA::Public);
    // The address of a static member is a plain pointer, not a pointer to member, so it has no
    // offset within an object and needs its own call.
    r.StaticField("s_Static", &AllKinds::s_Static, FA::Public);
}

void PrivateByClass::Reflect(ClassBuilder<PrivateByClass>& r)
{
    // The attribute goes on the class; secret itself stays private and carries none, unlike
    // AllKinds::kept.
    r.Class().attributes.push_back(EngineAttribute("SerializePrivateVariables"));
    r.Field("secret", &PrivateByClass::secret, FA::Private);
}

void CallbackBase::Reflect(ClassBuilder<CallbackBase>& r)
{
    r.Field("baseValue", &CallbackBase::baseValue, FA::Public);
}

void WithCallbacks::Reflect(ClassBuilder<WithCallbacks>& r)
{
    r.Implements<E::ISerializationCallbackReceiver>();
    r.Field("value", &WithCallbacks::value, FA::Public);
    // Both counters are kept out of the data so that loading does not overwrite them. The callback
    // sets after to after * 10 + value: from 0, loads with value 3 and then 4 leave 34, which
    // shows both how many calls ran and in which order.
    r.Field("before", &WithCallbacks::before, FA::Public | FA::NotSerialized);
    r.Field("after", &WithCallbacks::after, FA::Public | FA::NotSerialized);
    constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Method("OnBeforeSerialize", &WithCallbacks::OnBeforeSerialize, kOverride);
    r.Method("OnAfterDeserialize", &WithCallbacks::OnAfterDeserialize, kOverride);
}

void RecordV1::Reflect(ClassBuilder<RecordV1>& r)
{
    r.Field("a", &RecordV1::a, FA::Public);
}

void RecordV2::Reflect(ClassBuilder<RecordV2>& r)
{
    // Ctor sets b to 77. RecordV1 has no b, so 77 after reading its data means the constructor's
    // value was kept.
    r.Method(".ctor", &RecordV2::Ctor);
    r.Field("a", &RecordV2::a, FA::Public);
    r.Field("b", &RecordV2::b, FA::Public);
}

void LayoutBefore::Reflect(ClassBuilder<LayoutBefore>& r)
{
    r.Field("oldName", &LayoutBefore::oldName, FA::Public);
    r.Field("removed", &LayoutBefore::removed, FA::Public);
    r.Field("width", &LayoutBefore::width, FA::Public);
    r.Field("single", &LayoutBefore::single, FA::Public);
    r.Field("items", &LayoutBefore::items, FA::Public);
    r.Field("rec", &LayoutBefore::rec, FA::Public);
    r.Field("text", &LayoutBefore::text, FA::Public);
    r.Field("wide", &LayoutBefore::wide, FA::Public);
}

void LayoutRenamed::Reflect(ClassBuilder<LayoutRenamed>& r)
{
    r.Field("current", &LayoutRenamed::current, FA::Public);
    // Former names attach to the field registered just before them, and a field can have several.
    // LayoutBefore has no "older", so only "oldName" finds data there.
    calvex::FormerName(r, "older");
    calvex::FormerName(r, "oldName");
    r.Field("label", &LayoutRenamed::label, FA::Public);
    calvex::FormerName(r, "text");
    // Stored under its own name as well as a former one: its own wins.
    r.Field("removed", &LayoutRenamed::removed, FA::Public);
    // LayoutBefore has both an int32 removed and an int16 width, so both names match stored
    // fields.
    calvex::FormerName(r, "width");
}

// Compared with LayoutBefore, newName and added are new and have no former names, while oldName
// and removed are gone. The types of width, single, items, rec and wide differ too; for example,
// width goes from int16 to int32 and items from an array to a list.
void LayoutAfter::Reflect(ClassBuilder<LayoutAfter>& r)
{
    r.Field("newName", &LayoutAfter::newName, FA::Public);
    r.Field("added", &LayoutAfter::added, FA::Public);
    r.Field("width", &LayoutAfter::width, FA::Public);
    r.Field("single", &LayoutAfter::single, FA::Public);
    r.Field("items", &LayoutAfter::items, FA::Public);
    r.Field("rec", &LayoutAfter::rec, FA::Public);
    r.Field("text", &LayoutAfter::text, FA::Public);
    r.Field("wide", &LayoutAfter::wide, FA::Public);
}

void Shape::Reflect(ClassBuilder<Shape>& r)
{
    // Ctor sets count to -1 and label to "unset", so a field that the stored data did not fill can
    // be recognised. The Shape variants below register no constructor.
    r.Method(".ctor", &Shape::Ctor);
    r.Field("count", &Shape::count, FA::Public);
    r.Field("label", &Shape::label, FA::Public);
}
void ShapeWithoutLabel::Reflect(ClassBuilder<ShapeWithoutLabel>& r)
{
    r.Field("count", &ShapeWithoutLabel::count, FA::Public);
}
void ShapeWithExtra::Reflect(ClassBuilder<ShapeWithExtra>& r)
{
    r.Field("count", &ShapeWithExtra::count, FA::Public);
    r.Field("label", &ShapeWithExtra::label, FA::Public);
    r.Field("extra", &ShapeWithExtra::extra, FA::Public);
}
void ShapeWithTitle::Reflect(ClassBuilder<ShapeWithTitle>& r)
{
    r.Field("count", &ShapeWithTitle::count, FA::Public);
    r.Field("title", &ShapeWithTitle::title, FA::Public);
}
void ShapeWithShortCount::Reflect(ClassBuilder<ShapeWithShortCount>& r)
{
    // Reads like Shape's line, but the member is an int16_t; the type comes from the member
    // pointer.
    r.Field("count", &ShapeWithShortCount::count, FA::Public);
    r.Field("label", &ShapeWithShortCount::label, FA::Public);
}
void ShapeReordered::Reflect(ClassBuilder<ShapeReordered>& r)
{
    r.Field("label", &ShapeReordered::label, FA::Public);
    r.Field("count", &ShapeReordered::count, FA::Public);
}
void ShapeWithTextCount::Reflect(ClassBuilder<ShapeWithTextCount>& r)
{
    r.Field("count", &ShapeWithTextCount::count, FA::Public);
    r.Field("label", &ShapeWithTextCount::label, FA::Public);
}

void TwentyFields::Reflect(ClassBuilder<TwentyFields>& r)
{
#define FIELD(name) r.Field(#name, &TwentyFields::name, FA::Public)
    FIELD(i0);
    FIELD(i1);
    FIELD(i2);
    FIELD(i3);
    FIELD(i4);
    FIELD(i5);
    FIELD(i6);
    FIELD(i7);
    FIELD(f0);
    FIELD(f1);
    FIELD(f2);
    FIELD(f3);
    FIELD(f4);
    FIELD(f5);
    FIELD(p0);
    FIELD(p1);
    FIELD(b0);
    FIELD(b1);
    FIELD(d0);
    FIELD(name);
#undef FIELD
}

void Pair::Reflect(ClassBuilder<Pair>& r)
{
    r.Field("first", &Pair::first, FA::Public);
    r.Field("second", &Pair::second, FA::Public);
}

void PlainRuns::Reflect(ClassBuilder<PlainRuns>& r)
{
#define FIELD(name) r.Field(#name, &PlainRuns::name, FA::Public)
    FIELD(a0);
    FIELD(a1);
    FIELD(a2);
    FIELD(a3);
    FIELD(b0);
    FIELD(c0);
    FIELD(d0);
    // Written out because FIELD would make it public. It would then be serialized and no longer
    // separate d0 from d1.
    r.Field("between", &PlainRuns::between, FA::Private);
    FIELD(d1);
    FIELD(ref);
    FIELD(e0);
    FIELD(e1);
    FIELD(m);
    FIELD(f0);
    FIELD(triples);
    FIELD(pairs);
    FIELD(g0);
    FIELD(g1);
    FIELD(g2);
#undef FIELD
}

void ShapeHolder::Reflect(ClassBuilder<ShapeHolder>& r)
{
    r.Field("shape", &ShapeHolder::shape, FA::Public);
    r.Field("component", &ShapeHolder::component, FA::Public);
    r.Field("shapes", &ShapeHolder::shapes, FA::Public);
    r.Field("record", &ShapeHolder::record, FA::Public);
}

void LongNamed::Reflect(ClassBuilder<LongNamed>&)
{
}

void HoldsLongNamed::Reflect(ClassBuilder<HoldsLongNamed>& r)
{
    r.Field("far", &HoldsLongNamed::far, FA::Public);
}

const std::string& LongClassName()
{
    // 158 characters: 4 + 150 + 4. The static is built on the first call, and the returned
    // reference stays valid afterwards.
    static const std::string s_Name = "Long" + std::string(150, 'g') + "Name";
    return s_Name;
}

namespace
{
// Registers "Level1" to "Level10" by recursion at compile time, starting from DeclareLevels<1>.
template <int N> void DeclareLevels(calvex::AssemblyBuilder& a)
{
    // Each N is a separate instantiation with its own static, so the names do not share one string
    // and they outlive the call.
    static const std::string name = "Level" + std::to_string(N);
    a.Class<Level<N>>(kNamespace, name, kSerializable);
    // With N = 10 the branch is discarded, not just skipped, so DeclareLevels<11> and Level<11>
    // are never instantiated. A plain if would still compile them.
    if constexpr (N < 10)
        DeclareLevels<N + 1>(a);
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Enum<Mood>(kNamespace, "Mood");
    a.Enum<Shade>(kNamespace, "Shade");
    a.Enum<Narrow>(kNamespace, "Narrow");
    // Point is a plain struct without a Reflect function, so its fields are listed in a lambda. It
    // is marked sealed, as .NET value types are.
    a.Struct<Point>(
        kNamespace, "Point",
        [](ClassBuilder<Point>& r)
        {
            r.Field("x", &Point::x, FA::Public);
            r.Field("y", &Point::y, FA::Public);
            r.Field("z", &Point::z, FA::Public);
        },
        TA::Public | TA::Sealed | TA::Serializable);
    a.Class<Record>(kNamespace, "Record", kSerializable);
    a.Struct<Triple>(
        kNamespace, "Triple",
        [](ClassBuilder<Triple>& r)
        {
            r.Field("x", &Triple::x, FA::Public);
            r.Field("y", &Triple::y, FA::Public);
            r.Field("z", &Triple::z, FA::Public);
        },
        TA::Public | TA::Sealed | TA::Serializable);
    a.Class<Pair>(kNamespace, "Pair", kSerializable);
    DeclareLevels<1>(a);
    a.Class<AllKinds>(kNamespace, "AllKinds");
    a.Class<PrivateByClass>(kNamespace, "PrivateByClass");
    a.Class<CallbackBase>(kNamespace, "CallbackBase");
    a.Class<WithCallbacks>(kNamespace, "WithCallbacks");
    a.Class<RecordV1>(kNamespace, "RecordV1", kSerializable);
    a.Class<RecordV2>(kNamespace, "RecordV2", kSerializable);
    a.Class<LayoutBefore>(kNamespace, "LayoutBefore");
    a.Class<LayoutAfter>(kNamespace, "LayoutAfter");
    a.Class<LayoutRenamed>(kNamespace, "LayoutRenamed");
    a.Class<Shape>(kNamespace, "Shape");
    a.Class<ShapeWithoutLabel>(kNamespace, "ShapeWithoutLabel");
    a.Class<ShapeWithExtra>(kNamespace, "ShapeWithExtra");
    a.Class<ShapeWithTitle>(kNamespace, "ShapeWithTitle");
    a.Class<ShapeWithShortCount>(kNamespace, "ShapeWithShortCount");
    a.Class<ShapeReordered>(kNamespace, "ShapeReordered");
    a.Class<ShapeWithTextCount>(kNamespace, "ShapeWithTextCount");
    a.Class<TwentyFields>(kNamespace, "TwentyFields");
    a.Class<PlainRuns>(kNamespace, "PlainRuns");
    a.Class<ShapeHolder>(kNamespace, "ShapeHolder");
    // Registered under the generated long name, so a lookup by "LongNamed" does not match this
    // class.
    a.Class<LongNamed>(kNamespace, LongClassName());
    a.Class<HoldsLongNamed>(kNamespace, "HoldsLongNamed");
}
} // namespace

calvex::AssemblyEntry GetScriptFieldsTestsAssemblyEntry()
{
    // Passes only the name and the function's address; nothing is registered until the callback is
    // run with a builder.
    return calvex::AssemblyEntry{"ScriptFieldsTests.dll", &RegisterAssembly};
}
} // namespace ScriptFieldsTests
