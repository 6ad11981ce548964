#pragma once

#include "Platform/Calvex/Calvex.h"

#include "Scripts/CharacterModel/Runtime/ByteReader.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

// Turns a model file's tagged object stream into objects: primitives read
// big-endian, lists as object[], interned identifiers, value records and the
// model's record classes, each of which reads its own fields through the
// primitive reads. Every read past the end of the bytes raises the
// end-of-stream error; a count that asks for more bytes than are left raises
// it before anything is allocated; lists and records nested deeper than the
// limit are a format error. Objects are numbered in the order they complete,
// for back-references.
namespace Puppet
{
class PuppetReader : public calvex::MObject
{
    CALVEX_CLASS(PuppetReader, calvex::MObject);

public:
    void Ctor(calvex::Ref<ByteReader> input);

    int32_t get_FormatVersion() const { return m_Version; }
    void set_FormatVersion(int32_t version) { m_Version = version; }

    int32_t ReadByte();
    bool ReadFlag();
    bool ReadBit();
    int32_t ReadNumber();
    int32_t ReadInt();
    float ReadFloat();
    double ReadDouble();
    calvex::Ref<calvex::String> ReadString();
    calvex::Ref<calvex::Array<int32_t>> ReadIntArray();
    calvex::Ref<calvex::Array<float>> ReadFloatArray();
    calvex::Ref<calvex::Array<double>> ReadDoubleArray();
    calvex::Ref<calvex::MObject> ReadObject();
    void AlignToByte() { m_BitPosition = 0; }
    // The bytes not read yet.
    int64_t Remaining() const { return m_Input->Remaining(); }
    // Logs a tag that names no class; the object it stands for is null.
    calvex::Ref<calvex::MObject> ReportUnknownTag(int32_t tag);

    // One object that must be of class T (null passes); anything else raises
    // an invalid-cast error naming both classes.
    template <class T> calvex::Ref<T> ReadObjectOf()
    {
        calvex::Ref<calvex::MObject> object = ReadObject();
        return calvex::Ref<T>(static_cast<T*>(CheckClass(object.Get(), ClassFor<T>())));
    }
    // One object that must be a list (null passes), as an array of T with
    // each element checked as ReadObjectOf does. A list written in place is
    // read straight into the array; one met again (a back-reference) is copied.
    template <class T> calvex::Ref<calvex::Array<calvex::Ref<T>>> ReadListOf()
    {
        using List = calvex::Array<calvex::Ref<T>>;
        calvex::Ref<calvex::MObject> list = ReadTypedList(ClassFor<T>());
        return calvex::Ref<List>(static_cast<List*>(list.Get()));
    }

private:
    // A string's bytes, left in the input.
    std::string_view ReadUtf8();
    // The classes of the arrays the stream holds, looked up once per reader:
    // finding an array class is a locked look-up, and a file holds thousands.
    enum ArrayKind
    {
        kIntArrayClass,
        kFloatArrayClass,
        kDoubleArrayClass,
        kObjectArrayClass,
        kArrayKinds
    };
    template <class T> const calvex::ClassInfo* ClassFor() const
    {
        if constexpr (std::is_same_v<T, calvex::Array<int32_t>>)
            return m_ArrayClasses[kIntArrayClass];
        else if constexpr (std::is_same_v<T, calvex::Array<float>>)
            return m_ArrayClasses[kFloatArrayClass];
        else if constexpr (std::is_same_v<T, calvex::Array<double>>)
            return m_ArrayClasses[kDoubleArrayClass];
        else if constexpr (std::is_same_v<T, calvex::Array<calvex::Ref<calvex::MObject>>>)
            return m_ArrayClasses[kObjectArrayClass];
        else
            return calvex::ClassOf<T>();
    }

    // Nothing left to read beyond count bytes raises the end-of-stream error.
    void Need(uint64_t count) const;
    // The next count bytes in place, after aligning to a byte.
    const uint8_t* Take(uint32_t count);
    template <class T> calvex::Ref<calvex::Array<T>> ReadArrayOf();
    calvex::Ref<calvex::MObject> ReadPayload(int32_t tag);
    calvex::Ref<calvex::MObject> ReadBackReference();
    calvex::Ref<calvex::MObject> ReadObjectList();
    calvex::Ref<calvex::MObject> ReadTypedList(const calvex::ClassInfo* element);
    calvex::Ref<calvex::MObject> CopyList(const calvex::Ref<calvex::MObject>& object,
                                          const calvex::ClassInfo* element);
    // The array class of lists of the element class, looked up once per reader.
    const calvex::ClassInfo* ListClassOf(const calvex::ClassInfo* element);
    static bool IsList(const calvex::ClassInfo* klass);
    void Remember(const calvex::Ref<calvex::MObject>& object);
    static calvex::MObject* CheckClass(calvex::MObject* object, const calvex::ClassInfo* expected);

    calvex::Ref<ByteReader> m_Input;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> m_Objects;
    int32_t m_ObjectCount;
    int32_t m_Version;
    int32_t m_BitPosition;
    int32_t m_BitByte;
    int32_t m_Depth;
    const calvex::ClassInfo* m_ArrayClasses[kArrayKinds];
    // Element and list classes; a file's records use fewer kinds of list than this.
    static constexpr int kListKinds = 12;
    const calvex::ClassInfo* m_ListElements[kListKinds];
    const calvex::ClassInfo* m_ListClasses[kListKinds];
    int32_t m_ListKindCount;
};
} // namespace Puppet
