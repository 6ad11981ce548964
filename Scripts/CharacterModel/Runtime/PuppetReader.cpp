/*
 * Decodes a tagged, big-endian model stream into runtime objects. ReadObject reads a tag and
 * ReadPayload picks the decoder; records then call back into the reader for their own fields, so
 * the object graph is built by recursion. Finished objects go into one table in the order they are
 * completed, and back references are indexes into it, so a change in what is remembered, or when,
 * shifts every later index. Malformed data raises, while an unknown class tag is logged and read
 * as null.
 */
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/AffineFrame.h"
#include "Scripts/CharacterModel/Runtime/AffineMatrix.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/KeyAxis.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/LegacyPart.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"
#include "Scripts/CharacterModel/Runtime/ModelLimits.h"
#include "Scripts/CharacterModel/Runtime/ParameterSpec.h"
#include "Scripts/CharacterModel/Runtime/ParameterSpecList.h"
#include "Scripts/CharacterModel/Runtime/PuppetData.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetPart.h"
#include "Scripts/CharacterModel/Runtime/ValueRecords.h"

#include <bit>
#include <string_view>

using calvex::Array;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace Puppet
{
namespace
{
// The stream's tags: what each object is and which payload follows it.
enum Tag : int32_t
{
    kNull = 0,
    kString = 1,
    kBoxedInt = 10,
    // The double forms are narrowed to float on reading, so tags 11 and 12 both give a FloatRect,
    // and 13 and 14 both a FloatPoint.
    kDoubleRect = 11,
    kFloatRect = 12,
    kDoublePoint = 13,
    kFloatPoint = 14,
    kObjectList = 15,
    kIntArray = 16,
    kMatrix = 17,
    kIntRect = 21,
    kIntPoint = 22,
    kErrorObject = 23,
    kIntArrayToo = 25,
    kDoubleArray = 26,
    kFloatArrayTag = 27,
    // Followed by a four-byte index rather than a variable-length number, and handled before
    // ReadPayload is called.
    kBackReference = 33,
    // A threshold for unknown tags: from here up they are logged and read as null, below it they
    // raise.
    kFirstClassTag = 48,
    kDrawableId = 50,
    kDeformerId = 51,
    kParameterId = 60,
    kGridDeformer = 65,
    kKeyGrid = 66,
    kKeyAxis = 67,
    kAffineDeformer = 68,
    kAffineFrame = 69,
    kMeshDrawable = 70,
    kParameterSpec = 131,
    kPuppetPart = 133,
    kPartId = 134,
    kPuppetData = 136,
    kParameterSpecList = 137,
    kLegacyPart = 142,
};

// Must stay above zero, because Remember grows the table by doubling its length.
constexpr int32_t kFirstObjectCapacity = 64;

// Builds the value by shifts, so the result does not depend on the host's byte order or on the
// alignment of the bytes. The bytes 3F 80 00 00 become 0x3F800000, which is 1.0f. T must be four
// or eight bytes wide, or the bit_cast does not compile.
template <class T> T FromBigEndian(const uint8_t* bytes)
{
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits << 8) | bytes[i];
    return std::bit_cast<T>(bits);
}

// Nesting of objects inside objects, counted so that a hostile file cannot
// exhaust the stack: records count as levels as lists do, as a record's field
// may hold another record directly.
class NestingScope
{
public:
    explicit NestingScope(int32_t& depth) : m_Depth(depth)
    {
        // Exactly kMaxListNesting levels are accepted; the next one raises.
        if (++m_Depth > kMaxListNesting)
            RaiseModelFormatError(kNestingTooDeepFormat, kMaxListNesting);
    }
    ~NestingScope() { --m_Depth; }
    // A copy would lower the shared counter a second time when destroyed.
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    int32_t& m_Depth;
};

// The record is filled before the caller puts it in the object table, so its fields take lower
// indexes than the record itself and cannot refer back to it.
template <class T> Ref<MObject> ReadRecord(PuppetReader& reader)
{
    Ref<T> record = calvex::New<T>();
    record->Read(Ref<PuppetReader>(&reader));
    return record;
}
} // namespace

void PuppetReader::Reflect(calvex::ClassBuilder<PuppetReader>& r)
{
    using calvex::FA::Private;
    r.Field("input", &PuppetReader::m_Input, Private);
    r.Field("objects", &PuppetReader::m_Objects, Private);
    r.Field("objectCount", &PuppetReader::m_ObjectCount, Private);
    r.Field("formatVersion", &PuppetReader::m_Version, Private);
    r.Field("bitPosition", &PuppetReader::m_BitPosition, Private);
    r.Field("bitByte", &PuppetReader::m_BitByte, Private);
    r.Field("depth", &PuppetReader::m_Depth, Private);
    r.Native(&PuppetReader::m_ArrayClasses);
    r.Native(&PuppetReader::m_ListElements);
    r.Native(&PuppetReader::m_ListClasses);
    r.Native(&PuppetReader::m_ListKindCount);
    r.Method(".ctor", &PuppetReader::Ctor);
    r.Property("FormatVersion", &PuppetReader::get_FormatVersion, &PuppetReader::set_FormatVersion);
    r.Method("ReadByte", &PuppetReader::ReadByte);
    r.Method("ReadFlag", &PuppetReader::ReadFlag);
    r.Method("ReadBit", &PuppetReader::ReadBit);
    r.Method("ReadNumber", &PuppetReader::ReadNumber);
    r.Method("ReadInt", &PuppetReader::ReadInt);
    r.Method("ReadFloat", &PuppetReader::ReadFloat);
    r.Method("ReadDouble", &PuppetReader::ReadDouble);
    r.Method("ReadString", &PuppetReader::ReadString);
    r.Method("ReadIntArray", &PuppetReader::ReadIntArray);
    r.Method("ReadFloatArray", &PuppetReader::ReadFloatArray);
    r.Method("ReadDoubleArray", &PuppetReader::ReadDoubleArray);
    r.Method("ReadObject", &PuppetReader::ReadObject);
    r.Method("AlignToByte", &PuppetReader::AlignToByte);
    r.Method("ReportUnknownTag", &PuppetReader::ReportUnknownTag);
}

void PuppetReader::Ctor(Ref<ByteReader> input)
{
    m_Input = std::move(input);
    m_ArrayClasses[kIntArrayClass] = calvex::ClassOf<Array<int32_t>>();
    m_ArrayClasses[kFloatArrayClass] = calvex::ClassOf<Array<float>>();
    m_ArrayClasses[kDoubleArrayClass] = calvex::ClassOf<Array<double>>();
    m_ArrayClasses[kObjectArrayClass] = calvex::ClassOf<Array<Ref<MObject>>>();
    m_Objects = Array<Ref<MObject>>::New(kFirstObjectCapacity);
    m_ListKindCount = 0;
}

// Called before an array is allocated, so a damaged count raises end-of-stream instead of
// requesting memory for data the file does not hold.
void PuppetReader::Need(uint64_t count) const
{
    if (count > static_cast<uint64_t>(m_Input->Remaining()))
        RaiseEndOfModelStream();
}

const uint8_t* PuppetReader::Take(uint32_t count)
{
    // Byte reads start on a whole byte: bits left over from ReadBit are dropped, not joined to
    // what follows.
    AlignToByte();
    return m_Input->Take(count);
}

int32_t PuppetReader::ReadByte()
{
    return *Take(1);
}

bool PuppetReader::ReadFlag()
{
    return ReadByte() != 0;
}

bool PuppetReader::ReadBit()
{
    // Position 0 means no byte is in use and 8 means its bits are used up; both need a new byte.
    // Bits come out highest first: 0x40 gives false, then true.
    if (m_BitPosition == 0 || m_BitPosition == 8)
    {
        m_BitByte = ReadByte();
        // Without this reset a position of 8 would make the shift below negative.
        m_BitPosition = 0;
    }
    return ((m_BitByte >> (7 - m_BitPosition++)) & 1) != 0;
}

// Reads seven bits per byte, high group first, with the top bit set on all but the last byte: 81
// 05 gives 1, then 1 << 7 | 5 = 133. Four bytes hold at most 28 bits, so the result lies between 0
// and 268,435,455 and callers can cast it to unsigned without a sign check.
int32_t PuppetReader::ReadNumber()
{
    int32_t value = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t byte = ReadByte();
        if (byte < 0x80)
            return value << 7 | byte;
        value = value << 7 | (byte & 0x7F);
    }
    // Reached when the fourth byte still has its top bit set.
    RaiseModelFormatError("%s", kNumberTooLongMessage);
}

int32_t PuppetReader::ReadInt()
{
    return FromBigEndian<int32_t>(Take(4));
}

float PuppetReader::ReadFloat()
{
    return FromBigEndian<float>(Take(4));
}

double PuppetReader::ReadDouble()
{
    return FromBigEndian<double>(Take(8));
}

// The length counts bytes, not characters. The view points at the input's own bytes, so it must be
// used or copied while they are still there.
std::string_view PuppetReader::ReadUtf8()
{
    const int32_t length = ReadNumber();
    // Decoded in place: the bytes need no buffer of their own.
    const auto* text = reinterpret_cast<const char*>(Take(static_cast<uint32_t>(length)));
    return std::string_view(text, static_cast<size_t>(length));
}

Ref<String> PuppetReader::ReadString()
{
    return String::FromUtf8(ReadUtf8());
}

template <class T> Ref<Array<T>> PuppetReader::ReadArrayOf()
{
    const int32_t count = ReadNumber();
    // The count is in elements, so it is scaled to bytes before the check: 10 doubles need 80
    // bytes.
    Need(static_cast<uint64_t>(count) * sizeof(T));
    Ref<Array<T>> values(static_cast<Array<T>*>(calvex::NewArrayOfClass(ClassFor<Array<T>>(), count)));
    // Goes straight to the input, as ReadNumber has already left the stream on a byte boundary.
    const uint8_t* bytes = m_Input->Take(static_cast<size_t>(count) * sizeof(T));
    T* out = values->Elements();
    for (int32_t i = 0; i < count; ++i)
        out[i] = FromBigEndian<T>(bytes + static_cast<size_t>(i) * sizeof(T));
    return values;
}

Ref<Array<int32_t>> PuppetReader::ReadIntArray()
{
    AlignToByte();
    return ReadArrayOf<int32_t>();
}

Ref<Array<float>> PuppetReader::ReadFloatArray()
{
    AlignToByte();
    return ReadArrayOf<float>();
}

Ref<Array<double>> PuppetReader::ReadDoubleArray()
{
    AlignToByte();
    return ReadArrayOf<double>();
}

Ref<MObject> PuppetReader::ReadObject()
{
    NestingScope nesting(m_Depth);
    const int32_t tag = ReadNumber();
    // Returned without being remembered: the object already has its slot, and a second one would
    // shift the indexes that follow.
    if (tag == kBackReference)
        return ReadBackReference();
    Ref<MObject> object = ReadPayload(tag);
    // Nulls take a slot too, from a null tag or an unknown class. A list holding a string and a
    // null, read first, puts the string at 0, the null at 1 and the list itself at 2.
    Remember(object);
    return object;
}

Ref<MObject> PuppetReader::ReadBackReference()
{
    const int32_t index = ReadInt();
    // The bound is the number of objects finished so far, not the table's length, whose remaining
    // slots are still empty.
    if (index < 0 || index >= m_ObjectCount)
        RaiseModelFormatError(kBadBackReferenceFormat, index, m_ObjectCount);
    return (*m_Objects)[static_cast<uint32_t>(index)];
}

void PuppetReader::Remember(const Ref<MObject>& object)
{
    if (static_cast<uint32_t>(m_ObjectCount) == m_Objects->Length())
    {
        // The length doubles, 64 to 128 and so on, so appending stays cheap on average. The
        // product is taken in 64 bits so that it cannot overflow int32_t.
        Ref<Array<Ref<MObject>>> grown = Array<Ref<MObject>>::New(int64_t{m_ObjectCount} * 2);
        // Moved, not copied: the references change arrays without counting up and down.
        for (int32_t i = 0; i < m_ObjectCount; ++i)
            (*grown)[static_cast<uint32_t>(i)] = std::move((*m_Objects)[static_cast<uint32_t>(i)]);
        m_Objects = std::move(grown);
    }
    (*m_Objects)[static_cast<uint32_t>(m_ObjectCount++)] = object;
}

Ref<MObject> PuppetReader::ReadObjectList()
{
    const int32_t count = ReadNumber();
    Need(static_cast<uint64_t>(count)); // every element takes a byte at least
    Ref<Array<Ref<MObject>>> list(
        static_cast<Array<Ref<MObject>>*>(calvex::NewArrayOfClass(ClassFor<Array<Ref<MObject>>>(), count)));
    // Elements may be of any class or null here; class checks belong to the typed path in
    // ReadTypedList and CopyList.
    for (int32_t i = 0; i < count; ++i)
        (*list)[static_cast<uint32_t>(i)] = ReadObject();
    return list;
}

// Reads a list whose array has the given element class. A list met for the first time is filled
// directly into the typed array, with no object[] in between; the other cases go through CopyList.
// Slots are taken in the same order as in ReadObject, so back references resolve alike on either
// path.
Ref<MObject> PuppetReader::ReadTypedList(const calvex::ClassInfo* element)
{
    NestingScope nesting(m_Depth);
    const int32_t tag = ReadNumber();
    // The remembered list may be object[] or typed for another element class, so the caller gets a
    // new array holding the same elements.
    if (tag == kBackReference)
        return CopyList(ReadBackReference(), element);
    if (tag != kObjectList)
    {
        // Only a null can pass from here, giving a null list; CopyList raises for objects that are
        // not lists. The payload is still remembered so that a null takes its slot.
        Ref<MObject> object = ReadPayload(tag);
        Remember(object);
        return CopyList(object, element);
    }
    const int32_t count = ReadNumber();
    Need(static_cast<uint64_t>(count)); // every element takes a byte at least
    Ref<Array<Ref<MObject>>> list(
        static_cast<Array<Ref<MObject>>*>(calvex::NewArrayOfClass(ListClassOf(element), count)));
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<MObject> object = ReadObject();
        (*list)[static_cast<uint32_t>(i)] = Ref<MObject>(CheckClass(object.Get(), element));
    }
    // Remembered after its elements, as a list read by ReadObject is.
    Remember(list);
    return list;
}

// Copies references, not the elements themselves, so both lists share their objects. The copy is
// not put in the table, since the file has no entry for it.
Ref<MObject> PuppetReader::CopyList(const Ref<MObject>& object, const calvex::ClassInfo* element)
{
    if (object.IsNull())
        return nullptr;
    // The cast below relies on this test: an int or float array holds no references and must not
    // be read as one.
    if (!IsList(object->GetClass()))
        RaiseModelFormatError(kListRequiredFormat, calvex::FullNameOf(object->GetClass()).c_str());
    const auto& from = static_cast<const Array<Ref<MObject>>&>(*object);
    Ref<Array<Ref<MObject>>> list(
        static_cast<Array<Ref<MObject>>*>(calvex::NewArrayOfClass(ListClassOf(element), from.Length())));
    for (uint32_t i = 0; i < from.Length(); ++i)
        (*list)[i] = Ref<MObject>(CheckClass(from[i].Get(), element));
    return list;
}

// Finds the array class through a small cache compared by pointer. Once kListKinds entries are
// filled, further element classes still work but are looked up on every call.
const calvex::ClassInfo* PuppetReader::ListClassOf(const calvex::ClassInfo* element)
{
    for (int32_t i = 0; i < m_ListKindCount; ++i)
        if (m_ListElements[i] == element)
            return m_ListClasses[i];
    const calvex::ClassInfo* list = calvex::ArrayClassOf(element);
    if (m_ListKindCount < kListKinds)
    {
        m_ListElements[m_ListKindCount] = element;
        m_ListClasses[m_ListKindCount++] = list;
    }
    return list;
}

bool PuppetReader::IsList(const calvex::ClassInfo* klass)
{
    // The stream's own lists are object[]; those read by ReadListOf, met again, are typed.
    return klass->rank == 1 && klass->elementsAreReferences;
}

// Null passes for every class, so typed lists can contain null elements and readers of them must
// allow for that.
MObject* PuppetReader::CheckClass(MObject* object, const calvex::ClassInfo* expected)
{
    if (object != nullptr && !calvex::IsInstanceOf(object, expected))
        calvex::RaiseInvalidCast(object->GetClass(), expected);
    return object;
}

Ref<MObject> PuppetReader::ReportUnknownTag(int32_t tag)
{
    PuppetLog::Log(kUnknownTagTemplate, {calvex::Boxed<int32_t>::New(tag)});
    return nullptr;
}

// Decodes what follows a tag without touching the table; remembering the result is the caller's
// part. Back references must be handled first, since tag 33 would end in the out-of-range error
// below.
Ref<MObject> PuppetReader::ReadPayload(int32_t tag)
{
    switch (tag)
    {
    case kNull:
        return nullptr;
    case kString:
        return ReadString();
    case kBoxedInt:
        return calvex::Boxed<int32_t>::New(ReadInt());
    case kDoubleRect:
    {
        // Read into locals because initializers in one declaration run left to right, while the
        // evaluation order of call arguments is unspecified and could swap the fields.
        const double x = ReadDouble(), y = ReadDouble(), width = ReadDouble(), height = ReadDouble();
        return calvex::New<FloatRect>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                      static_cast<float>(height));
    }
    case kFloatRect:
    {
        const float x = ReadFloat(), y = ReadFloat(), width = ReadFloat(), height = ReadFloat();
        return calvex::New<FloatRect>(x, y, width, height);
    }
    case kDoublePoint:
    {
        const double x = ReadDouble(), y = ReadDouble();
        return calvex::New<FloatPoint>(static_cast<float>(x), static_cast<float>(y));
    }
    case kFloatPoint:
    {
        const float x = ReadFloat(), y = ReadFloat();
        return calvex::New<FloatPoint>(x, y);
    }
    case kObjectList:
        return ReadObjectList();
    case kIntArray:
    case kIntArrayToo:
        return ReadIntArray();
    case kMatrix:
    {
        // The loop fixes the stream order of the six doubles before they are passed as arguments.
        float m[6];
        for (float& value : m)
            value = static_cast<float>(ReadDouble());
        return AffineMatrix::New(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    case kIntRect:
    {
        const int32_t x = ReadInt(), y = ReadInt(), width = ReadInt(), height = ReadInt();
        return calvex::New<IntRect>(x, y, width, height);
    }
    case kIntPoint:
    {
        const int32_t x = ReadInt(), y = ReadInt();
        return calvex::New<IntPoint>(x, y);
    }
    case kErrorObject:
        // Raises, so control does not run on into the next case.
        RaiseModelFormatError("%s", kErrorTagMessage);
    case kDoubleArray:
        return ReadDoubleArray();
    case kFloatArrayTag:
        return ReadFloatArray();
    case kDrawableId:
        return DrawableId::Get(ReadUtf8());
    case kDeformerId:
        return DeformerId::Get(ReadUtf8());
    case kParameterId:
        return ParameterId::Get(ReadUtf8());
    case kPartId:
        return PartId::Get(ReadUtf8());
    case kGridDeformer:
        // Each record reads its fields through this same reader, so nested objects add to the one
        // depth counter and the one table.
        return ReadRecord<GridDeformer>(*this);
    case kKeyGrid:
        return ReadRecord<KeyGrid>(*this);
    case kKeyAxis:
        return ReadRecord<KeyAxis>(*this);
    case kAffineDeformer:
        return ReadRecord<AffineDeformer>(*this);
    case kAffineFrame:
        return ReadRecord<AffineFrame>(*this);
    case kMeshDrawable:
        return ReadRecord<MeshDrawable>(*this);
    case kParameterSpec:
        return ReadRecord<ParameterSpec>(*this);
    case kPuppetPart:
        return ReadRecord<PuppetPart>(*this);
    case kPuppetData:
        return ReadRecord<PuppetData>(*this);
    case kParameterSpecList:
        return ReadRecord<ParameterSpecList>(*this);
    case kLegacyPart:
        return ReadRecord<LegacyPart>(*this);
    default:
        break;
    }
    // Sorts the tags no case took: 100 is logged and becomes null, 40 raises the out-of-range
    // error and 5 the unsupported-type error. This test must come first, as those tags also
    // satisfy the next one.
    if (tag >= kFirstClassTag)
        return ReportUnknownTag(tag);
    if (tag >= 29)
        RaiseModelFormatError(kTypeOutOfRangeFormat, tag);
    RaiseModelFormatError(kUnsupportedTypeFormat, tag);
}
} // namespace Puppet
