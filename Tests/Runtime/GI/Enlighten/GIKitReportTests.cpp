/*
 * Has the kit refuse a stream while the report hook is installed and checks that the refusal
 * reaches the log as an error.
 */
#include "Runtime/GI/Enlighten/GIKitReport.h"

#include "Platform/LightingKitLinux/KitReport.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(GIKitReportTest, TheKitsMessagesBecomeOneLogErrorEach)
{
    ScopedLogCapture log;
    InstallGIKitReportHook();
    // A container of another form type.
    const uint8_t bytes[] = {'F', 'O', 'R', 'M', 4, 0, 0, 0, 'X', 'T', 'E', 'X'};
    lkit::MemoryGeoStream stream(std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
    lkit::GeoRGBXTexture* texture = lkit::GeoRGBXTexture::Create();
    EXPECT_FALSE(texture->Load(stream));
    texture->Release();
    RemoveGIKitReportHook();
    // Comparing the whole list also fails on a second error or a lost newline.
    EXPECT_EQ(log.Messages(kLogTypeError),
              std::vector<std::string>{"Stream is not a GeoRGBXTexture object\n"});
}
} // namespace
