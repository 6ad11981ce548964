#pragma once

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <string>

// A fresh object registry, a logging recording device, captured log
// messages and an empty temporary pool for every test; the back buffer is
// the target again at the end.
class RenderTextureFixture : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        RenderBufferManager::Cleanup();
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // How often the device was called for op since the log was last cleared.
    int32_t CountCalls(const std::string& op)
    {
        std::string text;
        std::string error;
        EXPECT_TRUE(GfxLogToText(m_Log.GetBytes(), text, error)) << error;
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
    // Error messages logged so far.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.type == kLogTypeError)
                errors.push_back(entry.message);
        return errors;
    }

    static RenderTexture* MakeTexture(int32_t width, int32_t height)
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetSize(width, height);
        return texture;
    }

    GfxLogWriter m_Log;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x, &m_Log};
    LogCapture m_Capture;
};
