#include "Samples/Check/LabelInk.h"

#include "Samples/Check/WidgetPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far beyond its quads a device's blur may carry a label's colour, in pixels.
constexpr double kSpread = 2;
// Where the frame's pixel is read around its centre: the GL ES devices spread bilinear reads over
// about half a pixel each way, which darkens glyph edges against their sheet's transparent black.
const double kSpreadOffsets[3] = {-0.5, 0, 0.5};
// The share of a label's ink (its channels' sums, each taken whole) its sums may differ by, about
// twice what the devices' frames show.
constexpr double kInkTolerance = 0.15;
} // namespace

LabelInk::LabelInk(const WidgetScene& scene)
{
    for (size_t i = 0; i < scene.widgets.size(); ++i)
    {
        const WidgetPicture& w = scene.widgets[i];
        if (!w.sumsInk)
            continue;
        if (m_Labels.empty() || m_Labels.back().name != w.name || m_Labels.back().end != i)
            m_Labels.push_back(Label{w.name, i, i, {1e9, 1e9, -1e9, -1e9}, {}, {}});
        Label& label = m_Labels.back();
        label.end = i + 1;
        const WidgetAffine toRoot = w.rootToLocal.Inverse();
        for (int corner = 0; corner < 4; ++corner)
        {
            double x = 0, y = 0;
            toRoot.Apply(w.rect[corner & 1 ? 2 : 0], w.rect[corner & 2 ? 3 : 1], x, y);
            label.box[0] = std::min(label.box[0], x - kSpread),
            label.box[1] = std::min(label.box[1], y - kSpread);
            label.box[2] = std::max(label.box[2], x + kSpread),
            label.box[3] = std::max(label.box[3], y + kSpread);
        }
    }
}

void LabelInk::Add(const WidgetScene& scene, double x, double y, const uint8_t* got)
{
    for (Label& label : m_Labels)
    {
        if (x < label.box[0] || x > label.box[2] || y < label.box[1] || y > label.box[3])
            continue;
        for (size_t i = 0; i < scene.widgets.size(); ++i)
            if ((i < label.first || i >= label.end) && InsideWidgetArea(scene.widgets[i], x, y))
                return;
        double mean[3] = {};
        for (double dx : kSpreadOffsets)
            for (double dy : kSpreadOffsets)
            {
                double colour[3] = {scene.background[0], scene.background[1], scene.background[2]};
                for (size_t i = label.first; i < label.end; ++i)
                {
                    double rgba[4];
                    if (!ShadeWidget(scene.widgets[i], x + dx, y + dy, rgba))
                        continue;
                    BlendWidget(scene.widgets[i], rgba, colour);
                }
                for (int c = 0; c < 3; ++c)
                    mean[c] += colour[c] / 9;
            }
        for (int c = 0; c < 3; ++c)
        {
            label.got[c] += got[c] - scene.background[c] * 255;
            label.expected[c] += (mean[c] - scene.background[c]) * 255;
        }
    }
}

void LabelInk::Report(std::vector<std::string>& lines, std::vector<std::string>& failures) const
{
    for (const Label& label : m_Labels)
    {
        const double ink =
            std::fabs(label.expected[0]) + std::fabs(label.expected[1]) + std::fabs(label.expected[2]);
        double worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::fabs(label.got[c] - label.expected[c]));
        const std::string sums = std::to_string(std::lround(label.got[0])) + "," +
                                 std::to_string(std::lround(label.got[1])) + "," +
                                 std::to_string(std::lround(label.got[2])) + " (expected " +
                                 std::to_string(std::lround(label.expected[0])) + "," +
                                 std::to_string(std::lround(label.expected[1])) + "," +
                                 std::to_string(std::lround(label.expected[2])) + ")";
        lines.push_back(label.name + ": ink " + sums);
        if (worst > kInkTolerance * ink)
            failures.push_back(label.name + ": its colour over the background sums to " + sums);
    }
}
