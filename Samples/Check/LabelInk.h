#pragma once

#include "Samples/Check/WidgetScene.h"

#include <cstdint>
#include <string>
#include <vector>

// What each label adds to the frame over its background, summed per channel
// over every pixel near its glyphs, against the same sum of its pictures
// (WidgetPicture.h's ShadeWidget) read as the devices spread a read. A
// device's blur of glyph edges, which leaves those pixels unsure, moves
// colour between neighbours but keeps the sums within a few parts in a
// hundred; a wrong colour, a missing copy or a glyph too many changes them.
// Pixels where another widget's rectangle lies are left out.
class LabelInk
{
public:
    explicit LabelInk(const WidgetScene& scene);

    void Add(const WidgetScene& scene, double rootX, double rootY, const uint8_t* got);
    // One line per label; a failure for each whose sums differ by more than the tolerance.
    void Report(std::vector<std::string>& lines, std::vector<std::string>& failures) const;

private:
    struct Label
    {
        std::string name;
        size_t first = 0, end = 0;              // its pictures
        double box[4] = {1e9, 1e9, -1e9, -1e9}; // left, bottom, right, top in the root's space
        double got[3] = {}, expected[3] = {};
    };
    std::vector<Label> m_Labels;
};
