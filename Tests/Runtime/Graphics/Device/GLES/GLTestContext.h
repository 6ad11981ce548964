#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A current headless context of the shell API that serves `level` (ES 2 for
// level 1, ES 3 above) with an initialised wrapper over a caps record of its
// own, on Mesa's software rasteriser.
struct GLTestContext
{
    GraphicsCaps caps;
    std::unique_ptr<appkit::GLESContext> context;
    std::unique_ptr<GLWrapperGLES> wrapper;

    bool Start(int32_t level)
    {
        PinSoftwareGL();
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(level == 1 ? 2 : 3, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok)
        {
            ADD_FAILURE() << appkit::DescribeGLESStatus(status);
            return false;
        }
        wrapper = std::make_unique<GLWrapperGLES>(caps);
        const bool started = wrapper->Init(level);
        EXPECT_TRUE(started);
        return started;
    }

    ~GLTestContext()
    {
        wrapper.reset();
        appkit::GLESContext::ClearCurrent();
    }
};
