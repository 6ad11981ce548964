#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One option of an automatically laid out control or group: a kind and its boxed value (a float for the
// sizes, an integer for the stretch weights and the spacing). Kinds the layout does not know are ignored.
// Main thread only.
namespace OrvelEngine
{
class GUILayoutOption : public calvex::MObject
{
    CALVEX_CLASS(GUILayoutOption, calvex::MObject);

public:
    enum Type : int32_t
    {
        kFixedWidth = 0,
        kFixedHeight = 1,
        kMinWidth = 2,
        kMaxWidth = 3,
        kMinHeight = 4,
        kMaxHeight = 5,
        kStretchWidth = 6,
        kStretchHeight = 7,
        kSpacing = 13,
    };

    void Ctor(int32_t type, calvex::Ref<calvex::MObject> value);
    static calvex::Ref<GUILayoutOption> New(int32_t type, calvex::Ref<calvex::MObject> value);

    // The value unboxed: InvalidCastException for a box of another type, NullReferenceException for none.
    float FloatValue() const;
    int32_t IntValue() const;

    int32_t type;
    calvex::Ref<calvex::MObject> value;
};

using GUILayoutOptions = calvex::Array<calvex::Ref<GUILayoutOption>>;
} // namespace OrvelEngine
