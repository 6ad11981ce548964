#pragma once

#include <cstdint>

// IEEE binary16 <-> binary32 for pixel conversion. Half to float is exact
// (denormals, infinities and NaNs included) by lookup in a 65536-entry table;
// float to half rounds to nearest with ties away from zero through a
// 512-entry base table, with a slow path only for tiny, huge and non-finite
// values. The tables are built once (thread-safe) and read-only afterwards.

// Builds both tables; later calls do nothing. Every other function builds them on first use.
void BuildHalfConversionTables();
// The half-to-float table, indexed by the half's bit pattern.
const float* GetHalfToFloatTable();
float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);
