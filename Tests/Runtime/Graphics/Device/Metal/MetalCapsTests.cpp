/*
 * Checks the GraphicsCaps record that InitializeMetalCaps fills for an mtl::Device made by name.
 * One test compares strings, limits and feature flags, the other walks the texture and render
 * texture format tables code by code. Both put a console print hook in place only for the length
 * of the call, so that its message lands in s_Printed.
 */
#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/Metal/MetalCaps.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The hook is a plain function pointer without user data, so the captured text has to go through
// this string.
std::string s_Printed;

int CapturePrint(int32_t, const char* format, va_list arguments)
{
    // vsnprintf cuts a longer message to 255 characters and the terminator.
    char line[256];
    std::vsnprintf(line, sizeof(line), format, arguments);
    s_Printed += line;
    return 0;
}

TEST(MetalCapsTest, FillsTheRecordForMetalAndNamesTheDevice)
{
    for (const char* name : {"Orvel Software GPU", ""})
    {
        SCOPED_TRACE(name);
        auto device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device(name));
        GraphicsCaps caps;
        // Cleared on each pass, since the comparison below expects the text of exactly one fill.
        s_Printed.clear();
        SetConsolePrintHook(&CapturePrint);
        InitializeMetalCaps(caps, *device.Get());
        SetConsolePrintHook(nullptr);
        EXPECT_EQ(s_Printed, "Initializing Metal device caps\n");
        EXPECT_STREQ(caps.rendererString.c_str(), name);
        EXPECT_STREQ(caps.vendorString.c_str(), "Apple");
        for (const String* text : {&caps.driverString, &caps.driverVersionString, &caps.deviceVersionString})
            EXPECT_STREQ(text->c_str(), "Metal");
        EXPECT_EQ(caps.shaderLevel, 30);
        EXPECT_EQ(caps.defaultVertexChannels, 134u);
        EXPECT_EQ(caps.maxRenderTargets, 4);
        EXPECT_EQ(caps.maxTextureSize, 4096);
        EXPECT_EQ(caps.maxAnisotropy, 16);
        EXPECT_EQ(caps.npotSupport, 2);
        EXPECT_FALSE(caps.isDesktopGL);
        EXPECT_FALSE(caps.isES2);
        EXPECT_FALSE(caps.hasTransformFeedback);
        EXPECT_TRUE(caps.hasMultiSampleRT && caps.hasSRGBReadWrite && caps.hasPackedDepthStencil &&
                    caps.usesGenericVertexInputSlots && caps.usesDiscardableTargets &&
                    caps.skipsOpaqueSorting && caps.hasDepthTextures && caps.hasShadowSamplers);
    }
}

TEST(MetalCapsTest, TextureFormatEntriesAddMetalsFormatsOverTheDefaults)
{
    auto device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device("gpu"));
    GraphicsCaps caps;
    SetConsolePrintHook(&CapturePrint);
    InitializeMetalCaps(caps, *device.Get());
    SetConsolePrintHook(nullptr);
    for (int code = 0; code < kTextureFormatCount; ++code)
    {
        // Codes 0 to 21 are expected apart from 9, and above them only 30 to 33 and 41 to 47. So
        // 21 is supported, 22 is not, 33 is and 34 is not.
        const bool listed =
            (code >= 14 && code <= 20) || (code >= 30 && code <= 33) || (code >= 41 && code <= 47);
        const bool expected = code != 9 && (code <= 21 || listed);
        EXPECT_EQ(caps.supportsTextureFormat[code], expected) << code;
    }
    for (int code = 0; code < kRenderTextureFormatCount; ++code)
        EXPECT_EQ(caps.supportsRenderTextureFormat[code], code != 10 && code != 20 && code != 21) << code;
}
} // namespace
