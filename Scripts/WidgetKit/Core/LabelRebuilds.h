#pragma once

#include "Platform/Calvex/Ref.h"

#include <functional>

// The labels as the fonts and atlases below them reach them: a change of a
// font or an atlas rebuilds every label drawing with a font it affects. The
// label class installs the rebuild at start-up; until then nothing is rebuilt.
namespace WidgetKit
{
class UIFont;

class LabelRebuilds
{
public:
    // Whether a label's bitmap font is affected; a label without a font is never asked.
    using UsesFont = std::function<bool(const calvex::Ref<UIFont>& labelFont)>;
    // Rebuilds every enabled label active in the hierarchy whose font uses accepts.
    using Rebuilder = void (*)(const UsesFont& uses);

    static void Install(Rebuilder rebuilder);
    static void Rebuild(const UsesFont& uses);

private:
    static Rebuilder s_Rebuilder;
};
} // namespace WidgetKit
