#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <cstdint>
#include <type_traits>

class BinaryStreamWriter;
class BinaryStreamReader;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;
class TypeTreeBuilder;

// A colour gradient of 2 to 8 colour keys and 2 to 8 alpha keys. Slot i
// holds the colour (r, g, b) of colour key i and the alpha of alpha key i;
// times run from 0 to 65535 for 0 to 1. Serialized as "GradientNEW":
// "key0".."key7", "ctime0".."ctime7", "atime0".."atime7", "m_NumColorKeys",
// "m_NumAlphaKeys" (each with meta flag 1), then 4-byte alignment. Every read
// repairs a count below 2 (the second key repeats the first, at times 0 and
// 65535) and limits one above 8 to 8; writing stores the values as they are.
class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    GradientNEW();

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys] = {};
    uint16_t m_AlphaTimes[kMaxKeys] = {};
    uint8_t m_NumColorKeys = 2;
    uint8_t m_NumAlphaKeys = 2;

    static const char* GetTypeString() { return "GradientNEW"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    void TransferWrite(BinaryStreamWriter& transfer);
    void TransferRead(BinaryStreamReader& transfer);
    void TransferSwappedRead(SwappedBinaryStreamReader& transfer);
    void TransferSafeRead(TolerantBinaryReader& transfer);
    void TransferTypeTree(TypeTreeBuilder& transfer);

private:
    void RepairKeyCounts();
};

template <typename TransferFunction> void GradientNEW::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
    static constexpr const char* kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
    static constexpr const char* kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], 1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], 1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], 1);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
    transfer.Align();
    constexpr bool kReads = std::is_same_v<TransferFunction, BinaryStreamReader> ||
                            std::is_same_v<TransferFunction, SwappedBinaryStreamReader> ||
                            std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kReads)
        RepairKeyCounts();
}
