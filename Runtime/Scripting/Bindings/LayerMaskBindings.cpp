#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// Before the global managers load there is no tag manager, and so no named layer.
int32_t NameToLayer(ScriptingStringPtr name)
{
    const TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
        return -1;
    return tags->LayerOfName(ScriptingStringArg(name).ToUtf8().c_str());
}
} // namespace

void RegisterLayerMaskBindings()
{
    RegisterBinding("OrvelEngine.LayerMask::NameToLayer", &NameToLayer);
}
