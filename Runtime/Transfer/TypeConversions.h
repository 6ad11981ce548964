#pragma once

class TolerantBinaryReader;

// Reads the stored value at the tolerant reader's current field and stores
// it into data as the requested type.
using ConversionFunction = bool (*)(void* data, TolerantBinaryReader& reader);

// The process-wide table of conversions between a stored and a requested
// type name. Filled before loading starts, read without locks while loading.
void RegisterTypeConversion(const char* storedType, const char* requestedType, ConversionFunction function);
ConversionFunction FindTypeConversion(const char* storedType, const char* requestedType);
void ClearTypeConversions();
// The engine's built-in conversions: float and double both ways, int to
// float, and every pair of the integer and bool types (stored SInt64 has none).
void RegisterDefaultTypeConversions();
