/*
 * Parses expected pixel colours and compares them with a PNG frame decoded through libpng's
 * simplified API. CheckPixels reads the frame with ReadRgbImage into tightly packed RGB rows and
 * adds one line of text per pixel that is off. Coordinates count from the top row throughout.
 */
#include "Samples/Check/PixelCheck.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

bool ParsePixelExpectation(const std::string& text, PixelExpectation& out)
{
    int32_t values[5];
    char tail = 0;
    // The final %c catches trailing text: "10,20=255,0,0" converts 5 fields, "10,20=255,0,0x"
    // converts 6 and is refused.
    if (std::sscanf(text.c_str(), "%d,%d=%d,%d,%d%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &tail) != 5)
        return false;
    if (values[0] < 0 || values[1] < 0)
        return false;
    for (int32_t i = 2; i < 5; ++i)
        if (values[i] < 0 || values[i] > 255)
            return false;
    out.x = values[0];
    out.y = values[1];
    for (int32_t i = 0; i < 3; ++i)
        out.rgb[i] = uint8_t(values[i + 2]);
    return true;
}

bool ReadRgbImage(const std::string& file, RgbImage& out, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
    {
        error = file + ": not a readable PNG file (" + image.message + ")";
        return false;
    }
    // Set between the two read calls: the first fills in the size, the second converts whatever
    // the file holds to this format. PNG_IMAGE_SIZE depends on both, giving 3 bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr))
    {
        error = file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = image.width;
    out.height = image.height;
    return true;
}

// The result is whether failures is empty at the end, so the caller must pass an empty list; older
// entries would make a good frame fail.
bool CheckPixels(const std::string& file, const std::vector<PixelExpectation>& pixels, int32_t tolerance,
                 std::vector<std::string>& failures)
{
    RgbImage image;
    std::string error;
    if (!ReadRgbImage(file, image, error))
    {
        failures.push_back(error);
        return false;
    }
    for (const PixelExpectation& pixel : pixels)
    {
        const std::string where =
            file + " (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ")";
        // The cast turns a negative coordinate into a huge one, so one comparison per axis covers
        // both ends.
        if (uint32_t(pixel.x) >= image.width || uint32_t(pixel.y) >= image.height)
        {
            failures.push_back(where + ": outside the " + std::to_string(image.width) + "x" +
                               std::to_string(image.height) + " frame");
            continue;
        }
        const uint8_t* at = image.At(uint32_t(pixel.x), uint32_t(pixel.y));
        bool close = true;
        // The tolerance is inclusive and holds per channel: with 2, a 250 passes for 252 and a 249
        // does not.
        for (int32_t i = 0; i < 3; ++i)
            close = close && std::abs(int32_t(at[i]) - int32_t(pixel.rgb[i])) <= tolerance;
        if (!close)
            failures.push_back(where + ": " + std::to_string(at[0]) + "," + std::to_string(at[1]) + "," +
                               std::to_string(at[2]) + ", expected " + std::to_string(pixel.rgb[0]) + "," +
                               std::to_string(pixel.rgb[1]) + "," + std::to_string(pixel.rgb[2]));
    }
    return failures.empty();
}
