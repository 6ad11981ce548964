#pragma once

#include "Platform/AppKitLinux/View.h"

#include <optional>
#include <string>

namespace appkit
{
// A picture as this layer keeps it: the file it came from and its size in
// pixels; no pixels are decoded.
struct Image
{
    std::string path;
    Size size;
};

// The PNG file at the path: its size from the header. Empty when the file
// cannot be read or is no PNG (bad signature, no header chunk first, a
// width or height of 0 or above 2^31 - 1).
std::optional<Image> ImageWithContentsOfFile(const std::string& path);

// A view that shows an image (none: an empty view).
class ImageView : public View
{
public:
    explicit ImageView(Rect frame = {}) : View(frame) {}
    // Sized to the image, at the origin.
    explicit ImageView(std::optional<Image> image);
    const std::optional<Image>& GetImage() const { return m_Image; }
    void SetImage(std::optional<Image> image) { m_Image = std::move(image); }

private:
    std::optional<Image> m_Image;
};

// The file "<name>.<type>" of the bundle folder; empty when it is no
// regular file or the name could leave the folder.
std::string PathForResource(const std::string& bundlePath, const std::string& name, const std::string& type);

// A spinning activity indicator: its style and whether it spins.
class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int32_t style) : m_Style(style) {}
    int32_t GetStyle() const { return m_Style; }
    bool IsAnimating() const { return m_Animating; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    Point center;

private:
    int32_t m_Style;
    bool m_Animating = false;
};
} // namespace appkit
