/*
 * Picks four decode constants by usage mode; modes 1, 2, 5 and 7 also depend on linearColor, and
 * unlisted modes share the default set.
 */
#include "Runtime/Graphics/Textures/HDRDecodeValues.h"

Vector4f ComputeHDRDecodeValues(int32_t usageMode, bool linearColor)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        return {linearColor ? 4.5947938f : 2.0f, 0.01f, 0.0f, 0.0f};
    case 2:
    case 5:
        return {linearColor ? 34.493244f : 5.0f, linearColor ? 2.2f : 1.0f, 0.0f, 0.0f};
    case 4:
        return {2.0f, 0.01f, -1.0f, 0.0f};
    default:
        return {1.0f, 0.01f, 0.0f, 0.0f};
    }
}
