/*
 * Keeps two lists of names in function-local statics, built together and emptied together; the
 * getters hand out references to those same lists. A build empties both first, so building twice
 * does not double them. Building and freeing replace the strings, so pointers to single names do
 * not outlive either call, while the list references stay valid.
 */
#include "Runtime/Animation/HumanNameLists.h"

#include "Runtime/Animation/Runtime/HumanNames.h"

#include <string>

namespace
{
std::vector<String>& MuscleNames()
{
    static std::vector<String> names;
    return names;
}

std::vector<String>& BoneNames()
{
    static std::vector<String> names;
    return names;
}

String Joined(const char* side, const char* finger, const char* part)
{
    return String((std::string(side) + finger + " " + part).c_str());
}
} // namespace

void BuildHumanNameLists()
{
    namespace human = trovant::human;
    FreeHumanNameLists();
    std::vector<String>& muscles = MuscleNames();
    std::vector<String>& bones = BoneNames();
    for (const char* name : human::kMuscleNames)
        muscles.push_back(String(name));
    // The order is side, then finger, then muscle: the quotient of k picks the finger and the
    // remainder the muscle, so a finger's muscles stand together.
    for (const char* side : {"Left ", "Right "})
        for (uint32_t k = 0; k < human::kHandMuscleCount; ++k)
            muscles.push_back(Joined(side, human::kFingerNames[k / human::kFingerMuscleCount],
                                     human::kFingerMuscleNames[k % human::kFingerMuscleCount]));
    for (const char* name : human::kBoneNames)
        bones.push_back(String(name));
    for (const char* side : {"Left ", "Right "})
        for (uint32_t k = 0; k < human::kFingerCount * human::kPhalanxCount; ++k)
            bones.push_back(Joined(side, human::kFingerNames[k / human::kPhalanxCount],
                                   human::kPhalanxNames[k % human::kPhalanxCount]));
}

void FreeHumanNameLists()
{
    // Given back in full: the lists outlive no clean-up.
    std::vector<String>().swap(MuscleNames());
    std::vector<String>().swap(BoneNames());
}

const std::vector<String>& GetHumanMuscleNames()
{
    return MuscleNames();
}

const std::vector<String>& GetHumanBoneNames()
{
    return BoneNames();
}
