#pragma once

#include <type_traits>

class BinaryStreamReader;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;

// Whether a transfer routine runs under one of the three passes that fill
// an object from stored data, for the work that follows a read (sorting,
// deriving values).
template <typename TransferFunction>
constexpr bool kIsReadPass = std::is_same_v<TransferFunction, BinaryStreamReader> ||
                             std::is_same_v<TransferFunction, SwappedBinaryStreamReader> ||
                             std::is_same_v<TransferFunction, TolerantBinaryReader>;
