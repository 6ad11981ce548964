/*
 * Builds a name table from the operation list macro and looks names up by value, giving "?" for
 * one past the end.
 */
#include "Runtime/Graphics/Device/GfxDeviceOperation.h"

#include <cstddef>

namespace
{
constexpr const char* kOpNames[] = {
#define ORVEL_GFX_OP_NAME(name) #name,
    ORVEL_GFX_DEVICE_OPERATIONS(ORVEL_GFX_OP_NAME)
#undef ORVEL_GFX_OP_NAME
};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == size_t(GfxDeviceOp::Count));
} // namespace

const char* GetGfxDeviceOpName(GfxDeviceOp op)
{
    return op < GfxDeviceOp::Count ? kOpNames[size_t(op)] : "?";
}
