#include "Tests/Scripts/CharacterModel/CharacterInputFixture.h"

#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::ModelManager;

using ManagerTouches = CharacterInputFixture;

// Two characters on one plane and a third registered but inactive: a tap at
// the plane's centre reaches both active ones, in registration order.
TEST_F(ManagerTouches, TouchPhasesReachEveryActiveCharacter)
{
    const Ref<RecordingCharacter> first = Character(), second = Character(), idle = Character();
    Activate(first);
    Activate(second);
    Activate(idle);
    const Ref<ModelManager> manager = ModelManager::GetInstance();
    manager->components->At(2)->SetActive(false);
    const Vector3 centre = ScreenOf(first, 0.5f, 0.5f);
    manager->TouchBegan(centre.x, centre.y, centre.z);
    manager->TouchEnded(centre.x, centre.y, centre.z);
    const std::vector<std::string> taps = TakeGestures();
    ASSERT_EQ(taps.size(), 2u) << "the inactive one is left out";
    EXPECT_EQ(taps[0], taps[1]);
    EXPECT_EQ(taps[0].rfind("tap ", 0), 0u);
}
} // namespace
