/*
 * Checks a text table of expected pixels against numbered PNG frames. The whole table is parsed
 * before any frame is opened, so a malformed row ends the run with 2 before any pixel is compared.
 * Each row then has its y flipped to count from the top and goes to CheckPixels on its own.
 */
#include "Samples/Check/PixelTable.h"

#include "Samples/Check/PixelCheck.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
struct TableRow
{
    int32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0; // from the bottom row
    unsigned rgb[3] = {};
    int32_t tolerance = 0;
};

bool ParseRow(const std::string& line, TableRow& row)
{
    std::istringstream in(line);
    std::string colour;
    if (!(in >> row.frame >> row.x >> row.y >> colour >> row.tolerance))
        return false;
    std::string rest;
    // Anything after the tolerance refuses the row, a trailing "# note" included; comments need a
    // line of their own.
    if (in >> rest || row.frame <= 0 || row.x < 0 || row.y < 0 || row.tolerance < 0 || row.tolerance > 255)
        return false;
    char end = 0;
    // %u accepts a minus sign and wraps, so "-1" becomes a huge number and fails the 255 limit.
    return std::sscanf(colour.c_str(), "%u,%u,%u%c", &row.rgb[0], &row.rgb[1], &row.rgb[2], &end) == 3 &&
           row.rgb[0] <= 255 && row.rgb[1] <= 255 && row.rgb[2] <= 255;
}

std::string FramePath(const std::string& folder, int32_t frame)
{
    char name[32];
    // Pads to five digits, so frame 3 gives "/frame-00003.png"; larger numbers just get longer,
    // and even ten digits fit in the buffer.
    std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
    return folder + name;
}
} // namespace

int CheckPixelTable(const std::string& pngFolder, const std::string& table)
{
    std::ifstream in(table);
    if (!in)
    {
        std::fprintf(stderr, "orvel-sample-check: %s: cannot be read\n", table.c_str());
        return 2;
    }
    std::vector<TableRow> rows;
    std::string line;
    // Skipped lines are counted too, so the number in the message is the line in the file.
    for (int32_t number = 1; std::getline(in, line); ++number)
    {
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        TableRow row;
        if (!ParseRow(line, row))
        {
            std::fprintf(stderr, "orvel-sample-check: %s:%d: not FRAME X Y R,G,B TOLERANCE\n", table.c_str(),
                         number);
            return 2;
        }
        rows.push_back(row);
    }
    bool all = true;
    for (const TableRow& row : rows)
    {
        const std::string frame = FramePath(pngFolder, row.frame);
        // Read here only for its height; CheckPixels opens the file again by itself.
        RgbImage image;
        std::string error;
        if (!ReadRgbImage(frame, image, error))
        {
            std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
            return 1;
        }
        // Must precede the flip: in a frame 100 high, y 0 becomes 99 and y 99 becomes 0, but y 100
        // would become -1. An x outside is left to CheckPixels, which reports it as a failed
        // pixel.
        if (uint32_t(row.y) >= image.height)
        {
            std::fprintf(stderr, "orvel-sample-check: %s: y %d is outside the frame\n", table.c_str(), row.y);
            return 2;
        }
        PixelExpectation pixel;
        pixel.x = row.x;
        pixel.y = int32_t(image.height) - 1 - row.y;
        for (int c = 0; c < 3; ++c)
            pixel.rgb[c] = uint8_t(row.rgb[c]);
        std::vector<std::string> failures;
        if (!CheckPixels(frame, {pixel}, row.tolerance, failures))
        {
            for (const std::string& failure : failures)
                std::fprintf(stderr, "orvel-sample-check: %s\n", failure.c_str());
            // A wrong pixel does not stop the loop, so one run lists them all; an unreadable frame
            // does stop it.
            all = false;
        }
    }
    if (!all)
        return 1;
    std::printf("%s: %zu pixels as expected\n", table.c_str(), rows.size());
    return 0;
}
