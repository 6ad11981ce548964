/*
 * Gives one texture ID two GL textures in turn and checks that the record and the ID map follow,
 * and that letting go of the ID deletes nothing. The shell's answer is installed before the device
 * is made and reset after it is gone.
 */
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/ExternalTextureFrame.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

namespace
{
// Camera frames arrive as GL textures made outside the device: the record's
// ID names each new one, and letting the ID go leaves the texture alone.
TEST(GfxDeviceGLESNativeTexture, EachFrameRegistersUnderTheRecordsIDAndUnregisteringKeepsTheTexture)
{
    ShellCallbacks shell;
    shell.selectedRenderingAPI = [] { return 3; };
    SetShellCallbacks(shell);
    {
        GLTestScreen screen;
        ASSERT_TRUE(screen.Start(3, 8, 8));
        ConsoleCapture quiet;
        GfxDevice* device = InitializeGfxDevice(0);
        ASSERT_NE(device, nullptr);
        GLuint names[2] = {};
        glGenTextures(2, names);
        // Generating only reserves the names. The first bind makes each a texture object, which
        // the glIsTexture check below needs.
        for (GLuint name : names)
            glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);
        ExternalTextureRecord record;
        record.textureID = device->CreateTextureID().m_ID;
        // The second pass moves the same ID from names[0] to names[1] with no unregistering in
        // between.
        for (GLuint name : names)
        {
            ExternalTextureFrameArrived(name, &record);
            EXPECT_EQ(record.nativeTexture, static_cast<int64_t>(name));
            EXPECT_EQ(record.newFrame, 1);
            EXPECT_EQ(GLTextureForID(TextureID(record.textureID)), name);
        }
        device->UnregisterNativeTexture(TextureID(record.textureID));
        EXPECT_EQ(GLTextureForID(TextureID(record.textureID)), 0u);
        EXPECT_TRUE(glIsTexture(names[1]));
        // The test made both textures, so it deletes them itself.
        glDeleteTextures(2, names);
        DestroyGfxDevice();
    }
    SetShellCallbacks(ShellCallbacks());
}
} // namespace
