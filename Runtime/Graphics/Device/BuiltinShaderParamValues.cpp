/*
 * Sets the starting state of the device's built-in values and files per-object matrix parameters
 * under their built-in index.
 */
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& matrix : m_Matrices)
        matrix.SetZero();
    // Lights that were never set sit at x = 1 rather than at the origin.
    for (int32_t i = 0; i < 8; ++i)
        m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}

bool AddBuiltinPerObjectMatrixParam(BuiltinPerObjectMatrixParams& table, const char* name, int32_t location,
                                    int16_t rowCount, int16_t columnCount, int32_t constantBufferValue)
{
    int32_t index = -1;
    if (!FindBuiltinPerObjectMatrix(name, &index))
        return false;
    // A successful find gives a position in the name list; adding the same name again overwrites
    // its entry.
    table.params[index] = {location, rowCount, columnCount, constantBufferValue};
    return true;
}
