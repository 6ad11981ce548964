#pragma once

#include <cstdint>
#include <string_view>

// The shader channel a vertex input name stands for: VERTEX 0, NORMAL 1,
// COLOR 2, TEXCOORD 3, TEXCOORD1 4, TEXCOORD2 5, TEXCOORD3 6, TANGENT 7,
// compared after upper-casing ASCII letters; -1 for any other name.
int32_t GetShaderChannelFromName(std::string_view name);
