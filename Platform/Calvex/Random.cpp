/*
 * Builds a seeded table of integers and draws pseudo-random numbers from it by subtracting one
 * entry from another and storing the difference back. New fills the table and both indices, Next
 * steps them, and NextDouble and NextBytes draw through Next, so all three advance one shared
 * sequence. Nothing here locks that state, so threads sharing an instance must take turns.
 */
#include "Platform/Calvex/Random.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"

#include <cstdlib>

namespace calvex
{
ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags);

namespace
{
constexpr int32_t kBig = 2147483647;
constexpr int32_t kSeed = 161803398;

MObject* ConstructRandom(void* memory)
{
    // The constructor sets none of the three fields, so New has to fill them before the first
    // draw.
    return ::new (memory) Random(NoInit{});
}

// The generator's arithmetic wraps in 32 bits, as the class library's does; a seed far from 0 takes
// the table's values below 0 on the way.
int32_t WrappingDifference(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

Ref<Random> Random::New(int32_t seed)
{
    Ref<Random> random(static_cast<Random*>(Heap::NewObject(ClassOf<Random>())));
    if (random.IsNull())
        RaiseOutOfMemory();
    int32_t* table = random->_seedArray;
    // INT32_MIN has no positive counterpart in 32 bits, so std::abs would overflow on it. Seeds 5
    // and -5 give the same table.
    const int32_t subtraction = seed == INT32_MIN ? kBig : std::abs(seed);
    int32_t mj = WrappingDifference(kSeed, subtraction);
    table[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        // 21 and 55 share no factor, so i = 1, 2, 3 gives 21, 42, 8, and the 54 steps reach each
        // index from 1 to 54 once. Index 0 stays unused.
        const int32_t ii = (21 * i) % 55;
        table[ii] = mk;
        mk = WrappingDifference(mj, mk);
        if (mk < 0)
            mk += kBig;
        mj = table[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            table[i] = WrappingDifference(table[i], table[1 + (i + 30) % 55]);
            if (table[i] < 0)
                table[i] += kBig;
        }
    random->_inext = 0;
    // The first Next steps the indices to 1 and 22; both wrap from 55 to 1, so their distance
    // around the ring never changes.
    random->_inextp = 21;
    return random;
}

int32_t Random::Next()
{
    if (++_inext >= 56)
        _inext = 1;
    if (++_inextp >= 56)
        _inextp = 1;
    int32_t result = WrappingDifference(_seedArray[_inext], _seedArray[_inextp]);
    if (result == kBig)
        --result;
    if (result < 0)
        result += kBig;
    _seedArray[_inext] = result;
    return result;
}

double Random::NextDouble()
{
    return Next() * (1.0 / kBig);
}

void Random::NextBytes(Array<uint8_t>* buffer)
{
    if (buffer == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s",
                       "Value cannot be null.\nParameter name: buffer");
    // Each byte costs one Next, so filling n bytes moves the sequence on by n draws.
    for (uint32_t i = 0; i < buffer->Length(); ++i)
        (*buffer)[i] = static_cast<uint8_t>(Next() % 256);
}

void RegisterRandom(Image& image, const ClassInfo* object)
{
    ClassInfo* klass = DeclareClass(image, "System", "Random", nullptr, TA::Public | TA::Serializable);
    klass->parent = object;
    klass->byValue = TypeInfo{kTypeClass, klass};
    TypeSlot<Random>::klass = klass;
    klass->construct = &ConstructRandom;
    klass->instanceSize = sizeof(Random);
    ClassBuilder<Random> r(*klass);
    r.Native(&Random::_inext);
    r.Native(&Random::_inextp);
    r.Native(&Random::_seedArray);
    r.Method("Next", &Random::Next);
    r.Method("NextDouble", &Random::NextDouble);
    r.Method("NextBytes", &Random::NextBytes);
    CompleteClass(*klass, object);
}
} // namespace calvex
