/*
 * Reads a PNG's size from the first 24 bytes of the file without decoding pixels, builds views
 * sized to such an image, and finds resource files in a bundle folder.
 */
#include "Platform/AppKitLinux/ImageView.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace appkit
{
namespace
{
constexpr std::array<uint8_t, 8> kPNGSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr size_t kHeaderBytes = 24;

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
} // namespace

std::optional<Image> ImageWithContentsOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<uint8_t, kHeaderBytes> header{};
    // A file shorter than 24 bytes fails here, so the fixed offsets below always index bytes that
    // were read.
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    if (!std::equal(kPNGSignature.begin(), kPNGSignature.end(), header.begin()))
        return std::nullopt;
    if (BigEndian32(&header[8]) != 13 || std::string(header.begin() + 12, header.begin() + 16) != "IHDR")
        return std::nullopt;
    const uint32_t width = BigEndian32(&header[16]);
    const uint32_t height = BigEndian32(&header[20]);
    constexpr uint32_t kLargest = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest)
        return std::nullopt;
    return Image{path, {float(width), float(height)}};
}

// The base View is initialised before m_Image, so the size is read from the argument before it is
// moved from.
ImageView::ImageView(std::optional<Image> image)
    : View(Rect{{}, image.has_value() ? image->size : Size{}}), m_Image(std::move(image))
{
}

std::string PathForResource(const std::string& bundlePath, const std::string& name, const std::string& type)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    const std::string path = bundlePath + "/" + name + "." + type;
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // regular file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}
} // namespace appkit
