#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// Triangle strips of 16-bit indices as indexed triangle lists. Position t
// of a strip v is the triangle (v[t], v[t+1], v[t+2]), wound (v[t+1], v[t],
// v[t+2]) at odd t so every triangle keeps the strip's facing; positions
// with a repeated index are degenerate (they join runs) and produce nothing.

// The number of non-degenerate positions; 0 for fewer than three indices.
int CountTrianglesInStrip(const uint16_t* indices, int count);
// Writes the triangles, three indices each, into space for
// CountTrianglesInStrip(indices, count) of them.
void ConvertStripToTriangles(const uint16_t* indices, int count, uint16_t* triangles);
// Appends the triangles as 32-bit indices; false (the list unchanged) when it cannot grow.
bool AppendStripAsTriangles(const uint16_t* indices, int count, dynamic_array<int32_t>& triangles);
