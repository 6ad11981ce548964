#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// How the passes recognise the kinds of field a transfer routine hands them.
// Primitives are arithmetic types; a composite is a type with a template
// member Transfer(transfer) and a static GetTypeString(); strings, maps and
// growable arrays are recognised by shape.

template <typename T> struct PrimitiveTypeName;
#define ORVEL_PRIMITIVE_TYPE_NAME(type, text)                                                               \
    template <> struct PrimitiveTypeName<type>                                                              \
    {                                                                                                       \
        static constexpr const char* kName = text;                                                          \
    };
ORVEL_PRIMITIVE_TYPE_NAME(bool, "bool")
ORVEL_PRIMITIVE_TYPE_NAME(char, "char")
ORVEL_PRIMITIVE_TYPE_NAME(int8_t, "SInt8")
ORVEL_PRIMITIVE_TYPE_NAME(uint8_t, "UInt8")
ORVEL_PRIMITIVE_TYPE_NAME(int16_t, "SInt16")
ORVEL_PRIMITIVE_TYPE_NAME(uint16_t, "UInt16")
ORVEL_PRIMITIVE_TYPE_NAME(int32_t, "int")
ORVEL_PRIMITIVE_TYPE_NAME(uint32_t, "unsigned int")
ORVEL_PRIMITIVE_TYPE_NAME(int64_t, "SInt64")
ORVEL_PRIMITIVE_TYPE_NAME(uint64_t, "UInt64")
ORVEL_PRIMITIVE_TYPE_NAME(float, "float")
ORVEL_PRIMITIVE_TYPE_NAME(double, "double")
#undef ORVEL_PRIMITIVE_TYPE_NAME

template <typename T>
concept SerializePrimitive = requires { PrimitiveTypeName<T>::kName; };

template <typename T>
concept SerializeString = requires(T& s, const T& cs, size_t n) {
    cs.c_str();
    cs.size();
    s.resize(n);
    { s.data() } -> std::convertible_to<char*>;
};

template <typename T>
concept SerializeMap = requires(T& m) {
    typename T::key_type;
    typename T::mapped_type;
    m.clear();
    m.emplace(std::declval<typename T::key_type>(), std::declval<typename T::mapped_type>());
};

template <typename T>
concept SerializeArray = !SerializeString<T> && !SerializeMap<T> && requires(T& a, const T& ca, size_t n) {
    typename T::value_type;
    a.resize(n);
    ca.size();
    a.data();
};

template <typename T>
concept SerializeComposite = requires { T::GetTypeString(); };

// Elements whose stream bytes equal their memory bytes, copied in one block.
template <typename T>
concept SerializeBlockCopyable = SerializePrimitive<T> && !std::is_same_v<T, bool>;

// The least number of stream bytes one value of T occupies; counts read from a
// stream are checked against it before anything is allocated.
template <typename T> constexpr uint64_t MinimumStreamSize()
{
    if constexpr (SerializePrimitive<T>)
        return sizeof(T);
    else if constexpr (SerializeString<T> || SerializeArray<T> || SerializeMap<T>)
        return 4;
    else
        return 1;
}

// Gives a growable array that has no storage yet the reader's memory label.
template <typename T> void SetContainerLabelIfEmpty(T& container, int32_t label)
{
    if constexpr (requires { container.set_memory_label(label); container.capacity(); })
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
        using Bits = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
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
    static const char* GetTypeString() { return "pair"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
