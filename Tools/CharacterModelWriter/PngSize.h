#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace PuppetWriter
{
struct PngDimensions
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size a PNG file's header gives, read by libpng; none when the path is no regular file, or the file
// is unreadable or no PNG.
std::optional<PngDimensions> ReadPngSize(const std::string& path);
} // namespace PuppetWriter
