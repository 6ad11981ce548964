#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The quality settings as scripts see them: the colour space rendering uses.
namespace OrvelEngine
{
class QualitySettings : public calvex::MObject
{
    CALVEX_CLASS(QualitySettings, calvex::MObject);

public:
    // 0 gamma, 1 linear; gamma on a device that cannot render linear, whatever the player settings say.
    static int32_t get_activeColorSpace();
};
} // namespace OrvelEngine
