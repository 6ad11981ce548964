#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One animated line of a motion file: the parameter it drives (or, for a
// layout entry, the layout key), one value per frame, its kind and its own
// fade times (kUseMotionFade: the motion's). A motion caches the line's
// parameter index per model state, so a frame looks nothing up by name.
namespace Puppet
{
class MotionParam : public calvex::MObject
{
    CALVEX_CLASS(MotionParam, calvex::MObject);

public:
    static constexpr int32_t kParameter = 0;
    static constexpr int32_t kVisibility = 1;
    // Layout kinds run from kLayoutFirst to kLayoutLast; they apply nothing.
    static constexpr int32_t kLayoutFirst = 100;
    static constexpr int32_t kLayoutLast = 105;
    static constexpr int32_t kUseMotionFade = -1;

    calvex::Ref<calvex::String> name;
    calvex::Ref<calvex::Array<float>> values;
    int32_t type;
    int32_t fadeInMillis;
    int32_t fadeOutMillis;

    void Ctor(const calvex::Ref<calvex::String>& paramName, int32_t kind);

    int32_t GetValueCount() const { return values.IsNull() ? 0 : static_cast<int32_t>(values->Length()); }
};
} // namespace Puppet
