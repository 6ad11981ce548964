#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
// Calls a method by name with an argument the engine could not convert.
class SetupCoroutine : public calvex::MObject
{
    CALVEX_CLASS(SetupCoroutine, calvex::MObject);
    static calvex::Ref<calvex::MObject> InvokeMember(calvex::Ref<calvex::MObject> behaviour,
                                                     calvex::Ref<calvex::String> name,
                                                     calvex::Ref<calvex::MObject> argument);
};
} // namespace OrvelEngine
