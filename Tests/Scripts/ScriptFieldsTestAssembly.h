#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <string>

// "ScriptFieldsTests.dll": script classes with serialized fields of every
// kind, the field rules' cases, records nested to the depth limit, and pairs
// of classes whose layouts differ as a stored layout and the running one do.
namespace ScriptFieldsTests
{
using calvex::Array;
using calvex::List;
using calvex::MObject;
using calvex::Ref;
namespace E = OrvelEngine;

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};
enum class Shade : uint8_t
{
    Dark = 3,
    Light = 200,
};
enum class Narrow : int16_t
{
    One = 1,
};

// A serializable struct.
struct Point
{
    int32_t x;
    float y;
    uint8_t z;
};

// A serializable class holding a reference.
class Record : public MObject
{
    CALVEX_CLASS(Record, MObject);
    void Ctor() { level = 5; }
    int32_t level;
    Ref<calvex::String> label;
    Ref<E::Object> icon;
};

// Nested records: Level<N> is walked at depth N below the script class.
template <int N> class Level : public MObject
{
public:
    using Super = MObject;
    explicit Level(calvex::NoInit tag) noexcept : MObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Level>& r);

    int32_t value;
    Ref<Level<N + 1>> next;
};
template <> class Level<10> : public MObject
{
public:
    using Super = MObject;
    explicit Level(calvex::NoInit tag) noexcept : MObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Level>& r);
    int32_t value;
};

class AllKinds : public E::MonoBehaviour
{
    CALVEX_CLASS(AllKinds, E::MonoBehaviour);

public:
    bool flag;
    char16_t letter;
    int8_t tiny;
    uint8_t octet;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t number;
    uint32_t unsignedNumber;
    int64_t big;
    uint64_t ubig;
    float single;
    double precise;
    Ref<calvex::String> text;
    Mood mood;
    Shade shade;
    Narrow narrow; // an unsupported enum: skipped
    E::Vector2 v2;
    E::Vector3 v3;
    E::Vector4 v4;
    E::Rect rect;
    E::Quaternion rotation;
    E::Matrix4x4 matrix;
    E::Bounds bounds;
    E::Color color;
    E::Color32 color32;
    E::LayerMask mask;
    Ref<E::AnimationCurve> curve;
    Ref<E::Gradient> gradient;
    Ref<E::RectOffset> offset;
    Ref<E::GUIStyle> style;
    Ref<E::Object> target;
    Ref<AllKinds> peer;
    Ref<Record> record;
    Point point;
    Ref<Level<1>> chain;
    Ref<Array<int32_t>> numbers;
    Ref<Array<bool>> flags;
    Ref<Array<uint8_t>> bytes;
    Ref<Array<int16_t>> shorts;
    Ref<Array<char16_t>> letters;
    Ref<Array<double>> doubles;
    Ref<Array<Ref<calvex::String>>> texts;
    Ref<Array<E::Vector3>> points;
    Ref<Array<E::Matrix4x4>> matrices;
    Ref<Array<E::Color32>> colors;
    Ref<Array<Mood>> moods;
    Ref<Array<Ref<Record>>> records;
    Ref<Array<Point>> pointArray;
    Ref<Array<Ref<E::Object>>> targets;
    Ref<Array<Ref<E::AnimationCurve>>> curves;
    Ref<Array<Ref<E::Gradient>>> gradients;
    Ref<Array<Ref<E::RectOffset>>> offsets;
    Ref<Array<Ref<E::GUIStyle>>> styles;
    Ref<List<int32_t>> numberList;
    Ref<List<Ref<calvex::String>>> textList;
    Ref<List<Ref<Record>>> recordList;
    Ref<List<Ref<E::Object>>> targetList;
    Ref<Array<Ref<Array<int32_t>>>> jagged; // collections of collections: skipped

    // The field rules.
    int32_t hidden;        // private
    int32_t kept;          // private, SerializeField
    int32_t readonlyValue; // InitOnly
    int32_t notSerialized; // NotSerialized
    int32_t dotted;        // a name with '.'
    static inline int32_t s_Static = 0;
};

// Private fields serialized by the class attribute.
class PrivateByClass : public E::MonoBehaviour
{
    CALVEX_CLASS(PrivateByClass, E::MonoBehaviour);

public:
    int32_t secret;
};

// Base-class fields come first; calls OnBeforeSerialize and OnAfterDeserialize.
class CallbackBase : public E::MonoBehaviour
{
    CALVEX_CLASS(CallbackBase, E::MonoBehaviour);

public:
    int32_t baseValue;
};
class WithCallbacks : public CallbackBase, public E::ISerializationCallbackReceiver
{
    CALVEX_CLASS(WithCallbacks, CallbackBase);

public:
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { after = after * 10 + value; }
    int32_t value;
    int32_t before;
    int32_t after;
};

// A record that gained a field between the stored and the running layout.
class RecordV1 : public MObject
{
    CALVEX_CLASS(RecordV1, MObject);
    int32_t a;
};
class RecordV2 : public MObject
{
    CALVEX_CLASS(RecordV2, MObject);
    void Ctor() { b = 77; }
    int32_t a;
    int32_t b;
};

// The stored layout and the running one.
class LayoutBefore : public E::MonoBehaviour
{
    CALVEX_CLASS(LayoutBefore, E::MonoBehaviour);

public:
    int32_t oldName;
    int32_t removed;
    int16_t width;
    float single;
    Ref<Array<int32_t>> items;
    Ref<RecordV1> rec;
    Ref<calvex::String> text;
    int64_t wide;
};
// LayoutBefore's data read through former names registered on the fields themselves.
class LayoutRenamed : public E::MonoBehaviour
{
    CALVEX_CLASS(LayoutRenamed, E::MonoBehaviour);

public:
    int32_t current;
    Ref<calvex::String> label;
    int32_t removed;
};
class LayoutAfter : public E::MonoBehaviour
{
    CALVEX_CLASS(LayoutAfter, E::MonoBehaviour);

public:
    int32_t newName;
    int32_t added;
    int32_t width;
    double single;
    Ref<List<int32_t>> items;
    Ref<RecordV2> rec;
    Ref<calvex::String> text;
    int32_t wide; // stored as SInt64: no conversion, the value stays
};

// A component's running layout (Shape) and layouts its data may have been
// stored with since: a field added, one removed, one renamed, one retyped,
// the two reordered, the int stored as a string.
class Shape : public E::MonoBehaviour
{
    CALVEX_CLASS(Shape, E::MonoBehaviour);

public:
    void Ctor()
    {
        count = -1;
        label = calvex::NewString("unset");
    }
    int32_t count;
    Ref<calvex::String> label;
};
class ShapeWithoutLabel : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeWithoutLabel, E::MonoBehaviour);

public:
    int32_t count;
};
class ShapeWithExtra : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeWithExtra, E::MonoBehaviour);

public:
    int32_t count;
    Ref<calvex::String> label;
    int32_t extra;
};
class ShapeWithTitle : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeWithTitle, E::MonoBehaviour);

public:
    int32_t count;
    Ref<calvex::String> title;
};
class ShapeWithShortCount : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeWithShortCount, E::MonoBehaviour);

public:
    int16_t count;
    Ref<calvex::String> label;
};
class ShapeReordered : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeReordered, E::MonoBehaviour);

public:
    Ref<calvex::String> label;
    int32_t count;
};
class ShapeWithTextCount : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeWithTextCount, E::MonoBehaviour);

public:
    Ref<calvex::String> count;
    Ref<calvex::String> label;
};

// Twenty fields, for the benchmark.
class TwentyFields : public E::MonoBehaviour
{
    CALVEX_CLASS(TwentyFields, E::MonoBehaviour);

public:
    int32_t i0, i1, i2, i3, i4, i5, i6, i7;
    float f0, f1, f2, f3, f4, f5;
    E::Vector3 p0, p1;
    uint8_t b0, b1;
    double d0;
    Ref<calvex::String> name;
};

// A serializable struct of plain fields only.
struct Triple
{
    int32_t x;
    int32_t y;
    float z;
};
// A serializable class of plain fields only.
class Pair : public MObject
{
    CALVEX_CLASS(Pair, MObject);
    int32_t first;
    int32_t second;
};

// Runs of plain fields next to each other, and what ends a run: a field the
// stream pads, a field that is not serialized, a reference, a matrix (stored
// row by row), the end of the object; records of plain fields in collections.
class PlainRuns : public E::MonoBehaviour
{
    CALVEX_CLASS(PlainRuns, E::MonoBehaviour);

public:
    int32_t a0;
    float a1;
    E::Vector3 a2;
    uint8_t a3; // padded in the stream: ends the run
    uint8_t b0;
    int16_t c0;
    int32_t d0;
    int32_t between; // private: lies between d0 and d1 in the object only
    int32_t d1;
    Ref<E::Object> ref;
    int32_t e0;
    E::Color e1;
    E::Matrix4x4 m;
    int32_t f0;
    Ref<Array<Triple>> triples;
    Ref<List<Ref<Pair>>> pairs;
    int32_t g0;
    E::Bounds g1;
    E::LayerMask g2;
};

// Refers to other script components by their own class, as a component, from
// an array and from a nested record, wherever they lie in a file.
class ShapeHolder : public E::MonoBehaviour
{
    CALVEX_CLASS(ShapeHolder, E::MonoBehaviour);

public:
    Ref<Shape> shape;
    Ref<E::Component> component;
    Ref<Array<Ref<Shape>>> shapes;
    Ref<Record> record;
};

// A class whose name is longer than any fixed buffer of a reference's type name.
class LongNamed : public E::MonoBehaviour
{
    CALVEX_CLASS(LongNamed, E::MonoBehaviour);
};
class HoldsLongNamed : public E::MonoBehaviour
{
    CALVEX_CLASS(HoldsLongNamed, E::MonoBehaviour);

public:
    Ref<LongNamed> far;
};
// The name LongNamed is registered under.
const std::string& LongClassName();

calvex::AssemblyEntry GetScriptFieldsTestsAssemblyEntry();
} // namespace ScriptFieldsTests
