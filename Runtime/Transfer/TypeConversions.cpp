/*
 * Keeps a flat table of conversion functions keyed by a pair of type names and fills it with the
 * built-in numeric conversions. Registration and lookup both scan the used part and compare names
 * by text. A function found here pulls the stored value out of the reader itself and writes the
 * converted one to the destination.
 */
#include "Runtime/Transfer/TypeConversions.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cstring>

namespace
{
struct TypeConversion
{
    // Only the pointers are kept, so both name strings must outlive the entry.
    const char* storedType;
    const char* requestedType;
    ConversionFunction function;
};

constexpr int kMaxConversions = 128;
TypeConversion g_Conversions[kMaxConversions];
int g_ConversionCount = 0;

// The cast to a narrower integer keeps the low bits: a stored 300 requested as uint8_t becomes 44.
// Bool is a test against zero, so 256 becomes true.
template <typename Stored, typename Requested> bool Convert(void* data, TolerantBinaryReader& reader)
{
    Stored stored;
    reader.ReadStoredValue(stored);
    if constexpr (std::is_same_v<Requested, bool>)
        *static_cast<bool*>(data) = stored != 0;
    else
        *static_cast<Requested*>(data) = static_cast<Requested>(stored);
    return true;
}

template <typename Stored, typename... Requested> void RegisterFrom()
{
    (RegisterTypeConversion(PrimitiveTypeName<Stored>::kName, PrimitiveTypeName<Requested>::kName,
                            &Convert<Stored, Requested>),
     ...);
}

template <typename... Stored> void RegisterIntegerPairs()
{
    (RegisterFrom<Stored, uint64_t, int64_t, int32_t, uint32_t, uint16_t, int16_t, uint8_t, int8_t, bool>(),
     ...);
}
} // namespace

void RegisterTypeConversion(const char* storedType, const char* requestedType, ConversionFunction function)
{
    // A pair already in the table has its function replaced, so registering it again uses up no
    // entry.
    for (int i = 0; i < g_ConversionCount; ++i)
        if (std::strcmp(g_Conversions[i].storedType, storedType) == 0 &&
            std::strcmp(g_Conversions[i].requestedType, requestedType) == 0)
        {
            g_Conversions[i].function = function;
            return;
        }
    if (g_ConversionCount == kMaxConversions)
    {
        ORVEL_LOG_ERROR("Too many type conversions registered");
        return;
    }
    g_Conversions[g_ConversionCount++] = {storedType, requestedType, function};
}

ConversionFunction FindTypeConversion(const char* storedType, const char* requestedType)
{
    for (int i = 0; i < g_ConversionCount; ++i)
        if (std::strcmp(g_Conversions[i].storedType, storedType) == 0 &&
            std::strcmp(g_Conversions[i].requestedType, requestedType) == 0)
            return g_Conversions[i].function;
    return nullptr;
}

void ClearTypeConversions()
{
    // Old entries stay in the array, but both scans stop at the count.
    g_ConversionCount = 0;
}

void RegisterDefaultTypeConversions()
{
    RegisterFrom<float, double>();
    RegisterFrom<double, float>();
    RegisterFrom<int32_t, float>();
    // Eight stored types times nine requested ones make 72 registrations, 75 with the three above,
    // within the limit of 128.
    RegisterIntegerPairs<uint64_t, int32_t, uint32_t, uint16_t, int16_t, uint8_t, int8_t, bool>();
}
