/*
 * Connects the libraries to the game by handing them accessors and a service object.
 */
#include "Scripts/Game/GameServices.h"

#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/Game/GameCharacterServices.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace TouchGame
{
void GameServices::Reflect(calvex::ClassBuilder<GameServices>& r)
{
    r.Method("Install", &GameServices::Install, calvex::MA::Public | calvex::MA::Static);
}

void GameServices::Install()
{
    // Both lambdas go to the static field at each call, so a volume that GameSettings::Load reads
    // later still reaches the kit, and one set through the kit is what Save stores.
    WidgetKit::WidgetTools::InstallSoundVolumeSource(
        {[] { return GameSettings::seVolume; }, [](float volume) { GameSettings::seVolume = volume; }});
    Puppet::CharacterServices::Install(calvex::New<GameCharacterServices>());
}

void GameServices::Uninstall()
{
    WidgetKit::WidgetTools::InstallSoundVolumeSource({});
    Puppet::CharacterServices::Install(calvex::Ref<Puppet::CharacterGameServices>());
}
} // namespace TouchGame
