/*
 * Answers a click by asking the scene manager for the scene named in the public field.
 */
#include "Scripts/WidgetKit/Examples/LoadLevelOnClick.h"

#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void LoadLevelOnClick::Reflect(calvex::ClassBuilder<LoadLevelOnClick>& r)
{
    r.Field("levelName", &LoadLevelOnClick::levelName, calvex::FA::Public);
    // Bound under the shared click message constant, so it must keep matching what the sender
    // uses.
    r.Method<&LoadLevelOnClick::OnClick>(kClickMessage);
}

void LoadLevelOnClick::OnClick()
{
    // The null test has to precede the length call.
    if (!levelName.IsNull() && levelName->Length() > 0)
        OrvelEngine::SceneManagement::SceneManager::LoadScene(
            levelName, OrvelEngine::SceneManagement::LoadSceneMode::Single);
}
} // namespace WidgetKit
