#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A light as scripts see it: its colour. Calls on a destroyed light raise a
// null-reference exception.
namespace OrvelEngine
{
class Light : public Behaviour
{
    CALVEX_CLASS(Light, Behaviour);

public:
    Color get_color();
    void set_color(Color color);
};
} // namespace OrvelEngine
