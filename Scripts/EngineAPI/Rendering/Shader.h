#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A shader asset as scripts see it: found by the name its source gives; property names as IDs.
namespace OrvelEngine
{
class Shader : public Object
{
    CALVEX_CLASS(Shader, Object);

public:
    // The loaded shader of that name, or null (nothing is raised).
    static calvex::Ref<Shader> Find(calvex::Ref<calvex::String> name);
    // The ID of a property name, made on first use; -1 for null.
    static int32_t PropertyToID(calvex::Ref<calvex::String> name);
};
} // namespace OrvelEngine
