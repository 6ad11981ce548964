#pragma once

#include "Runtime/Core/Strings/CommonStrings.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// How the passes recognise the kinds of field a transfer routine hands them.
// Primitives are arithmetic types; a composite is a type with a template
// member Transfer(transfer) and a static GetTypeString(); strings, maps and
// growable arrays are recognised by shape.

// Type names are the common strings themselves, so a stored common type name
// compares equal by address.
template <typename T> struct PrimitiveTypeName;
#define ORVEL_PRIMITIVE_TYPE_NAME(type, text)                                                                \
    template <> struct PrimitiveTypeName<type>                                                               \
    {                                                                                                        \
        static constexpr const char* kName = text;                                                           \
    };
ORVEL_PRIMITIVE_TYPE_NAME(bool, CommonString::kBool)
ORVEL_PRIMITIVE_TYPE_NAME(char, CommonString::kChar)
ORVEL_PRIMITIVE_TYPE_NAME(int8_t, CommonString::kSInt8)
ORVEL_PRIMITIVE_TYPE_NAME(uint8_t, CommonString::kUInt8)
ORVEL_PRIMITIVE_TYPE_NAME(int16_t, CommonString::kSInt16)
ORVEL_PRIMITIVE_TYPE_NAME(uint16_t, CommonString::kUInt16)
ORVEL_PRIMITIVE_TYPE_NAME(int32_t, CommonString::kInt)
ORVEL_PRIMITIVE_TYPE_NAME(uint32_t, CommonString::kUnsignedInt)
ORVEL_PRIMITIVE_TYPE_NAME(int64_t, CommonString::kSInt64)
ORVEL_PRIMITIVE_TYPE_NAME(uint64_t, CommonString::kUInt64)
ORVEL_PRIMITIVE_TYPE_NAME(float, CommonString::kFloat)
ORVEL_PRIMITIVE_TYPE_NAME(double, CommonString::kDouble)
#undef ORVEL_PRIMITIVE_TYPE_NAME

template <typename T>
concept SerializePrimitive = requires
{
    PrimitiveTypeName<T>::kName;
};

template <typename T>
concept SerializeString = requires(T& s, const T& cs, size_t n)
{
    cs.c_str();
    cs.size();
    s.resize(n);
    {
        s.data()
        } -> std::convertible_to<char*>;
};

template <typename T>
concept SerializeMap = requires(T& m)
{
    typename T::key_type;
    typename T::mapped_type;
    m.clear();
    m.emplace(std::declval<typename T::key_type>(), std::declval<typename T::mapped_type>());
};

template <typename T>
concept SerializeArray = !SerializeString<T> && !SerializeMap<T> && requires(T & a, const T& ca, size_t n)
{
    typename T::value_type;
    a.resize(n);
    ca.size();
    a.data();
};

template <typename T>
concept SerializeComposite = requires
{
    T::GetTypeString();
};

// Elements whose stream bytes equal their memory bytes, copied in one block.
template <typename T>
concept SerializeBlockCopyable = SerializePrimitive<T> && !std::is_same_v<T, bool>;

// A record whose stored form is its memory image in our byte order: fields of 4-byte numbers only, in
// declaration order, no padding and no alignment inside. It says so with
// `static constexpr bool kStoredAsMemoryImage = true` next to a static_assert on its layout; the fast read
// copies an array of them in one block, while the byte-swapped read keeps transferring them field by field.
template <typename T>
concept SerializePlainRecord = SerializeComposite<T> && std::is_trivially_copyable_v<T> && requires
{
    requires T::kStoredAsMemoryImage;
};

// The least number of stream bytes one value of T occupies; counts read from a
// stream are checked against it before anything is allocated.
template <typename T> constexpr uint64_t MinimumStreamSize()
{
    if constexpr (SerializePrimitive<T> || SerializePlainRecord<T>)
        return sizeof(T);
    else if constexpr (SerializeString<T> || SerializeArray<T> || SerializeMap<T>)
        return 4;
    else
        return 1;
}

// Gives a growable array that has no storage yet the reader's memory label.
template <typename T> void SetContainerLabelIfEmpty(T& container, int32_t label)
{
    if constexpr (requires {
                      container.set_memory_label(label);
                      container.capacity();
                  })
    {
        if (container.capacity() == 0)
            container.set_memory_label(label);
    }
}

template <typename T> T ByteSwapped(T value)
{
    if constexpr (sizeof(T) == 1)
        return value;
    else
    {
        using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
                                        std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        Bits bits;
        __builtin_memcpy(&bits, &value, sizeof(T));
        if constexpr (sizeof(T) == 2)
            bits = __builtin_bswap16(bits);
        else if constexpr (sizeof(T) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
        __builtin_memcpy(&value, &bits, sizeof(T));
        return value;
    }
}

// One entry of a map as the type-tree and tolerant passes see it: a "pair"
// of "first" and "second".
template <typename Key, typename Mapped> struct SerializeMapPair
{
    Key first{};
    Mapped second{};
    static const char* GetTypeString() { return CommonString::kPair; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(first, CommonString::kFirst);
        transfer.Transfer(second, CommonString::kSecond);
    }
};

// Text equality for the short names of type trees: the same address (common
// strings) settles it at once, else a plain byte loop, which beats a library
// call for names this short.
inline bool SameText(const char* a, const char* b)
{
    if (a == b)
        return true;
    for (; *a == *b; ++a, ++b)
        if (*a == '\0')
            return true;
    return false;
}
