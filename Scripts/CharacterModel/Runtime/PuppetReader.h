#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"

#include <cstdint>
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
    // One object that must be a list (null passes), copied into an array of
    // T after each element is checked as ReadObjectOf does.
    template <class T> calvex::Ref<calvex::Array<calvex::Ref<T>>> ReadListOf()
    {
        calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> list = ReadList();
        if (list.IsNull())
            return nullptr;
        auto typed = calvex::Array<calvex::Ref<T>>::New(list->Length());
        const calvex::ClassInfo* kind = ClassFor<T>();
        for (uint32_t i = 0; i < list->Length(); ++i)
            (*typed)[i] = calvex::Ref<T>(static_cast<T*>(CheckClass((*list)[i].Get(), kind)));
        return typed;
    }

private:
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
    calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> ReadList();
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
};
} // namespace Puppet
