/*
 * Gives the tests a device, a place where validation reports gather, and helpers to adopt raw
 * pointers and make textures. SetUp notes the live object count before it makes the device, and
 * TearDown undoes things in reverse before it compares. A test that provokes a report has to
 * remove it with TakeReports, and a derived fixture has to drop its own references before it calls
 * this TearDown.
 */
#pragma once

#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/Validation.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Collects the layer's validation reports and checks, at the end of each
// test, that the test expected exactly those and that every object it made
// is gone.
class MetalFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_LiveAtStart = mtl::LiveObjectCount();
        m_Previous = mtl::SetValidationHandler(
            [this](const std::string& message)
            {
                // The lock lets a report arrive from a thread other than the test's own while the
                // list is being read.
                std::lock_guard lock(m_Mutex);
                m_Reports.push_back(message);
            });
        m_Device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    }
    void TearDown() override
    {
        m_Device = {};
        // The installed handler captures this, so it must be replaced before the fixture is
        // destroyed.
        mtl::SetValidationHandler(m_Previous);
        // The streamed message is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Reports().empty()) << "unexpected report: " << Reports().front();
        EXPECT_EQ(mtl::LiveObjectCount(), m_LiveAtStart);
    }

    // The reports so far, cleared.
    std::vector<std::string> TakeReports()
    {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Reports, {});
    }
    std::vector<std::string> Reports()
    {
        std::lock_guard lock(m_Mutex);
        return m_Reports;
    }

    template <class T> static mtl::Ref<T> Adopt(T* object) { return mtl::Ref<T>::Adopt(object); }

    mtl::Ref<mtl::Texture> MakeTexture(uint32_t format, uint32_t width, uint32_t height, uint32_t levels = 1,
                                       uint32_t type = mtl::kTextureType2D, uint32_t samples = 1)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.pixelFormat = format;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.mipmapLevelCount = levels;
        descriptor.textureType = type;
        descriptor.sampleCount = samples;
        return Adopt(m_Device->NewTexture(descriptor));
    }

    mtl::Ref<mtl::Device> m_Device;

private:
    int64_t m_LiveAtStart = 0;
    mtl::ValidationHandler m_Previous;
    std::mutex m_Mutex;
    std::vector<std::string> m_Reports;
};
