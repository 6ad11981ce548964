/*
 * Draws at once into the active target and, at the end of a pass, checks that the engine is in a
 * render message. The check and its log entry come before the base's EndDraw, which runs whatever
 * the result.
 */
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/Application.h"

namespace Puppet
{
void ImmediateDrawContext::Reflect(calvex::ClassBuilder<ImmediateDrawContext>& r)
{
    using calvex::FA::Public;
    r.Field("maskRendering", &ImmediateDrawContext::maskRendering, Public);
    r.Field("renderCheckDone", &ImmediateDrawContext::renderCheckDone, Public);
    r.Method(".ctor", &ImmediateDrawContext::Ctor);
}

void ImmediateDrawContext::Ctor(bool masks)
{
    EngineDrawSettings::Ctor();
    maskRendering = masks;
}

void ImmediateDrawContext::EndDraw()
{
    // Outside play mode the check stays pending instead of being used up.
    if (!maskRendering && !renderCheckDone && OrvelEngine::Application::get_isPlaying())
    {
        // Set before the test, so a failing object logs its error once, not every frame.
        renderCheckDone = true;
        if (!ModelMaterials::InRenderMessage())
            OrvelEngine::Debug::LogError(calvex::NewString(std::string_view(kNotInRenderMessage)));
    }
    EngineDrawSettings::EndDraw();
}
} // namespace Puppet
