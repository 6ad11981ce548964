#pragma once

#include "Platform/MediaLinux/TestClipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A clip of the pattern written into the test's own temporary folder.
inline std::string WriteClip(const media::ClipFormat& clip, const std::string& name)
{
    const std::string folder =
        testing::TempDir() + "orvel-media-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    media::MediaError error;
    EXPECT_TRUE(media::WriteTestClip(path, clip, error)) << error.description << ": " << error.failureReason;
    return path;
}
