#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/CompiledShaderTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// A camera drawing into a render texture of width x height on the OpenGL ES
// device of Mesa's software rasteriser at the level DeviceLevel() answers
// (2: GL ES 3, 1: GL ES 2), so a frame's pixels can be read back. While the
// fixture runs, the device's GL ES facts and its depth-texture and
// shadow-sampler support are the process's capabilities; the previous
// values come back afterwards.
class CameraGLFixture : public CameraFixture
{
protected:
    CameraGLFixture(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

    virtual int32_t DeviceLevel() const { return 2; }

    void SetUp() override
    {
        CameraFixture::SetUp();
        m_SavedFacts = GetGraphicsCaps().gles;
        ASSERT_TRUE(m_Screen.Start(DeviceLevel() == 2 ? 3 : 2, m_Width, m_Height));
        ConsoleCapture quiet;
        m_Device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        ASSERT_TRUE(m_Device->Init(DeviceLevel()));
        SetGfxDevice(m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles = m_Caps.gles;
        caps.hasDepthTextures = m_Caps.hasDepthTextures;
        caps.hasShadowSamplers = m_Caps.hasShadowSamplers;
        m_Screen.Show(*m_Device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        camera = MakeCamera("Camera");
        target =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(target);
        target->SetWidth(m_Width);
        target->SetHeight(m_Height);
        camera->SetTargetTexture(target);
    }
    // Shader source compiled as the content builder would, loaded and
    // supported on this device (a test failure otherwise).
    Shader* LoadShader(const std::string& source)
    {
        Shader* shader = LoadCompiledShader(source);
        EXPECT_TRUE(shader != nullptr && shader->IsSupported()) << source;
        return shader;
    }
    // Every material (the default one the render nodes made among them), then
    // every shader: their programs belong to the device, so they go before it.
    void DestroyMaterialsAndShaders()
    {
        for (int32_t classID : {Orvel::Material::kClassID, Shader::kClassID})
        {
            dynamic_array<int32_t> objects(kMemTempAlloc);
            Object::FindInstanceIDsOfType(classID, objects, false);
            for (int32_t instanceID : objects)
                if (Object* object = GetInstanceIDMap()->FindObject(instanceID))
                    DestroyObjectInstance(object);
        }
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        if (target != nullptr)
            DestroyObjectInstance(target);
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
        if (m_Device != nullptr)
            DestroyGfxDevice();
        GetGraphicsCaps().gles = m_SavedFacts;
    }

    // The target's pixels of row y, left to right, as the last render left
    // them, read from its GL texture (the device reads only its screen).
    std::vector<std::array<uint8_t, 4>> TargetRow(int32_t y)
    {
        std::vector<std::array<uint8_t, 4>> row(static_cast<size_t>(m_Width));
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLTextureForID(target->GetTextureID()), 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glReadPixels(0, y, m_Width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.front().data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        m_Device->InvalidateState();
        return row;
    }

    const int32_t m_Width;
    const int32_t m_Height;
    GLTestScreen m_Screen;
    GfxDeviceGLES* m_Device = nullptr;
    GraphicsCaps m_Caps;
    decltype(GraphicsCaps::gles) m_SavedFacts;
    ScopedRenderTextureCaps m_RenderTextureCaps;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
};
