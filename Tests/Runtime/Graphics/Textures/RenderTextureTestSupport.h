#pragma once

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The render-texture capabilities of a capable device for a scope: render
// textures of every format up to 4096, cube, volume, depth and mip-mapped
// ones, multisampling with a separate resolve; the previous values come back
// afterwards. Tests change single fields of GetGraphicsCaps() on top.
class ScopedRenderTextureCaps
{
public:
    ScopedRenderTextureCaps()
    {
        Swap();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = caps.hasRenderToCubemap = caps.has3DTextures = caps.has3DRenderTextures =
            true;
        caps.hasDepthTextures = caps.hasShadowSamplers = caps.hasRenderTextureMips = caps.hasMultiSampleRT =
            true;
        caps.hasMultiSampleAutoResolve = caps.renderTexturesNeedNoFlip = false;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat),
                  true);
        std::fill(std::begin(caps.msaaSampleMasks), std::end(caps.msaaSampleMasks), 0xFFFFFFFFu);
        std::fill(std::begin(caps.msaaSampleMasksSRGB), std::end(caps.msaaSampleMasksSRGB), 0xFFFFFFFFu);
        std::fill(std::begin(caps.msaaDepthSampleMasks), std::end(caps.msaaDepthSampleMasks), 0xFFFFFFFFu);
    }
    ~ScopedRenderTextureCaps() { Swap(); }
    ScopedRenderTextureCaps(const ScopedRenderTextureCaps&) = delete;
    ScopedRenderTextureCaps& operator=(const ScopedRenderTextureCaps&) = delete;

private:
    // Exchanges the saved values with the process's record (saving at
    // construction, restoring at destruction).
    void Swap()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        bool* flags[] = {
            &caps.hasRenderTextures,       &caps.hasRenderToCubemap, &caps.has3DTextures,
            &caps.has3DRenderTextures,     &caps.hasDepthTextures,   &caps.hasShadowSamplers,
            &caps.hasRenderTextureMips,    &caps.hasMultiSampleRT,   &caps.hasMultiSampleAutoResolve,
            &caps.renderTexturesNeedNoFlip};
        for (size_t i = 0; i < std::size(flags); ++i)
            std::swap(*flags[i], m_Flags[i]);
        std::swap(caps.maxRenderTextureSize, m_MaxSize);
        std::swap(caps.npotRenderTextureSupport, m_Npot);
        std::swap_ranges(std::begin(m_Formats), std::end(m_Formats), caps.supportsRenderTextureFormat);
        std::swap_ranges(std::begin(m_Masks), std::end(m_Masks), caps.msaaSampleMasks);
        std::swap_ranges(std::begin(m_SRGBMasks), std::end(m_SRGBMasks), caps.msaaSampleMasksSRGB);
        std::swap_ranges(std::begin(m_DepthMasks), std::end(m_DepthMasks), caps.msaaDepthSampleMasks);
    }

    bool m_Flags[10] = {};
    int32_t m_MaxSize = 0;
    int32_t m_Npot = 0;
    bool m_Formats[kRenderTextureFormatCount] = {};
    uint32_t m_Masks[kRenderTextureFormatCount] = {};
    uint32_t m_SRGBMasks[kRenderTextureFormatCount] = {};
    uint32_t m_DepthMasks[kDepthFormatCount] = {};
};

// A fresh object registry, a logging recording device with the capable
// caps above, a surface map, captured log messages and a fresh temporary
// pool for every test; the back buffer is the target again at the end.
class RenderTextureFixture : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        DestroyRenderBufferManager();
        for (int32_t id : s_Made)
            DestroyObjectInstance(Find(id));
        s_Made.clear();
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // How often the device was called for op since the log was last cleared.
    int32_t CountCalls(const std::string& op)
    {
        const std::string text = LogText();
        int32_t count = 0;
        for (size_t at = text.find(op + " "); at != std::string::npos; at = text.find(op + " ", at + 1))
            count += at == 0 || text[at - 1] == '\n';
        return count;
    }
    std::string LogText()
    {
        std::string text;
        std::string error;
        EXPECT_TRUE(GfxLogToText(m_Log.GetBytes(), text, error)) << error;
        return text;
    }
    // Messages of one kind logged so far.
    std::vector<std::string> Messages(LogType type) const
    {
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.type == type)
                messages.push_back(entry.message);
        return messages;
    }
    std::vector<std::string> Errors() const { return Messages(kLogTypeError); }

    static RenderTexture* MakeTexture(int32_t width, int32_t height)
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        s_Made.push_back(texture->GetInstanceID());
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    static RenderBufferManager& Pool() { return *GetRenderBufferManager(); }

    // What MakeTexture made, destroyed at the end unless a test did.
    static inline std::vector<int32_t> s_Made;
    ScopedRenderTextureCaps m_Caps;
    GfxLogWriter m_Log;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x, &m_Log};
    LogCapture m_Capture;
};
