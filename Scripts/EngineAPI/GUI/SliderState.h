#pragma once

#include "Platform/Calvex/Calvex.h"

// The drag state of a slider control; the GUI module finds the class by name. No field of it is read yet.
namespace OrvelEngine
{
class SliderState : public calvex::MObject
{
    CALVEX_CLASS(SliderState, calvex::MObject);

public:
    void Ctor() {}
};
} // namespace OrvelEngine
