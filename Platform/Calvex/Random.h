#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Ref.h"

#include <cstdint>

namespace calvex
{
// System.Random: the class library's subtractive generator, so a seed gives
// the sequence it gives there. NextBytes of a null array raises
// ArgumentNullException.
class Random final : public MObject
{
public:
    explicit Random(NoInit tag) noexcept : MObject(tag) {}

    // 0 <= result < 2^31 - 1.
    int32_t Next();
    // 0 <= result < 1: the next Next() over 2^31 - 1, as the class library's
    // NextDouble, so one seed gives one sequence of both.
    double NextDouble();
    void NextBytes(Array<uint8_t>* buffer);

    static Ref<Random> New(int32_t seed);

    int32_t _inext;
    int32_t _inextp;
    int32_t _seedArray[56];
};

void RegisterRandom(Image& image, const ClassInfo* object);
} // namespace calvex
