#include "Runtime/Lightmapping/LightmapBindings.h"

#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Lightmapping/LightmapSettings.h"

#include <gtest/gtest.h>

namespace
{
Vector4f VectorNamed(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index =
        sheet.FindPropertyIndex(ShaderPropertySheet::kVector, FastPropertyName{PropertyNameToID(name)});
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? sheet.GetVector(index) : Vector4f{-1, -1, -1, -1};
}

// An engine started again in one process numbers the property names anew:
// the decode values still go under the names as they are now. Each run makes
// the names as a start-up does.
TEST(LightmapBindings, DecodeValuesFollowThePropertyNamesMadeAgain)
{
    for (int32_t run = 0; run < 2; ++run)
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        ShaderPropertySheet sheet(kMemTempAlloc);
        SetLightmapDecodeValues(nullptr, sheet);
        EXPECT_EQ(VectorNamed(sheet, "orvel_Lightmap_HDR"), ComputeHDRDecodeValues(0, false)) << run;
        EXPECT_EQ(VectorNamed(sheet, "orvel_DynamicLightmap_HDR"),
                  LightmapSettings::GetDynamicLightmapDecodeValues())
            << run;
    }
}
} // namespace
