/*
 * Runs once, in Start: it checks its inputs, logs a corner pixel of both textures, builds an
 * inverted copy of photo in memory, encodes it and writes it to disk. snap is only logged and does
 * not affect the picture. Each failure logs an error and returns, so the closing "painted" line
 * appears only when the file was written in full.
 */
#include "Scripts/Samples/PixelPainter.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/Samples/SampleLog.h"

#include <cstdio>

using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Texture2D;

namespace
{
uint8_t ToByte(float value)
{
    // Clamps first, since a value outside 0 to 1 would not fit a byte, then rounds to nearest: 0.5
    // gives 127.5 + 0.5 = 128, and 0.2 gives 51.
    return value <= 0.0f ? 0 : value >= 1.0f ? 255 : uint8_t(value * 255.0f + 0.5f);
}

void LogCorner(const char* what, const Ref<Texture2D>& texture)
{
    const Color c = texture->GetPixel(0, 0);
    SampleLog::Log(Format("%s %d x %d, bottom-left (%u, %u, %u, %u)", what, texture->get_width(),
                          texture->get_height(), ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)));
}

// A relative output goes into the documents folder, so a run never writes
// into whatever folder the player was started from.
std::string OutputPath(const std::string& output)
{
    if (!output.empty() && output[0] == '/')
        return output;
    const calvex::Ref<calvex::String> folder = OrvelEngine::Application::get_persistentDataPath();
    // An empty result means there is no folder to write to; Start tests for it before it tries to
    // save.
    if (folder.IsNull() || folder->Length() == 0)
        return std::string();
    return folder->ToUtf8() + "/" + output;
}

bool WriteFile(const std::string& path, const calvex::Array<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // A short write must not skip fclose, so its outcome is kept and the file is closed first. The
    // close counts too, because buffered bytes may only reach the disk then.
    const bool written = std::fwrite(bytes.Elements(), 1, bytes.Length(), file) == bytes.Length();
    return std::fclose(file) == 0 && written;
}
} // namespace

void PixelPainter::Ctor()
{
    OrvelEngine::MonoBehaviour::Ctor();
}

void PixelPainter::Start()
{
    if (photo.IsNull() || snap.IsNull() || output.IsNull())
    {
        OrvelEngine::Debug::LogError(SampleLog::Text("PixelPainter needs photo, snap and output"));
        return;
    }
    LogCorner("photo", photo);
    LogCorner("snap", snap);
    const int32_t width = photo->get_width();
    const int32_t height = photo->get_height();
    // One factor is widened before the multiplication so the product is computed in 64 bits.
    auto colors = calvex::Array<Color32>::New(int64_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Pixels are stored row by row from the bottom: at width 4, pixel (1, 2) goes to index
            // 2 * 4 + 1 = 9. Inversion works on the rounded byte, so red 0.2 becomes 255 - 51 =
            // 204.
            const Color c = photo->GetPixel(x, y);
            (*colors)[uint32_t(y * width + x)] =
                Color32{uint8_t(255 - ToByte(c.r)), uint8_t(255 - ToByte(c.g)), uint8_t(255 - ToByte(c.b)),
                        ToByte(c.a)};
        }
    Ref<Texture2D> painted = calvex::New<Texture2D>(width, height, kTexFormatRGBA32, false);
    painted->SetPixels32(colors);
    painted->Apply(false, false);
    Ref<calvex::Array<uint8_t>> png = painted->EncodeToPNG();
    const std::string path = OutputPath(output->ToUtf8());
    if (path.empty())
    {
        OrvelEngine::Debug::LogError(SampleLog::Text("PixelPainter has no documents folder to save into"));
        return;
    }
    // The null test comes first because WriteFile is handed the dereferenced array.
    if (png.IsNull() || !WriteFile(path, *png))
    {
        OrvelEngine::Debug::LogError(SampleLog::Text(Format("could not save %s", path.c_str())));
        return;
    }
    SampleLog::Log(Format("painted %d x %d into %s: %u bytes", width, height, path.c_str(), png->Length()));
}

void PixelPainter::Reflect(calvex::ClassBuilder<PixelPainter>& r)
{
    r.Field("photo", &PixelPainter::photo, calvex::FA::Public);
    r.Field("snap", &PixelPainter::snap, calvex::FA::Public);
    r.Field("output", &PixelPainter::output, calvex::FA::Public);
    r.Method(".ctor", &PixelPainter::Ctor);
    r.Method("Start", &PixelPainter::Start);
}
