/*
 * Declares the scripts and the shared call list with which tests observe remote calls. A test
 * loads the assembly through its entry, lets calls reach the scripts, then reads the recorded
 * lines. Target covers the argument types, Backup repeats one of its signatures, and Spawned
 * records its instantiation message.
 */
#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/NetworkValueTypes.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>
#include <vector>

// "NetworkRPCTests.dll": scripts whose remote calls record what arrived, one
// line per call.
namespace NetworkRPCTests
{
// Handed out by reference, so a caller can empty it; nothing in these classes does, and lines left
// by an earlier test stay in front.
std::vector<std::string>& Calls();

class Target : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Target, OrvelEngine::MonoBehaviour);
    void Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text,
             OrvelEngine::NetworkMessageInfo info);
    void Miss(int32_t value);
    void Precise(double value);
    void Info(OrvelEngine::NetworkMessageInfo info);
    void Pose(OrvelEngine::Vector3 position, OrvelEngine::Quaternion rotation, OrvelEngine::NetworkViewID id,
              OrvelEngine::NetworkPlayer player, bool flag);
    void Bytes(calvex::Ref<calvex::Array<uint8_t>> values);
    void Bools(calvex::Ref<calvex::Array<bool>> values);
    void Ints(calvex::Ref<calvex::Array<int32_t>> values);
    void Floats(calvex::Ref<calvex::Array<float>> values);
    void Players(calvex::Ref<calvex::Array<OrvelEngine::NetworkPlayer>> values);
    void IDs(calvex::Ref<calvex::Array<OrvelEngine::NetworkViewID>> values);
    void Vectors(calvex::Ref<calvex::Array<OrvelEngine::Vector3>> values);
    void Rotations(calvex::Ref<calvex::Array<OrvelEngine::Quaternion>> values);
    // Elements are raw String pointers here, unlike the Ref that Hit takes, and the method looks
    // at none of them.
    void Texts(calvex::Ref<calvex::Array<calvex::String*>> values);
    void Throw();
    // Records before and after one frame.
    calvex::Enumerator Later(int32_t value);
};

// A second script with Hit: it hears a call only when the first could not take it.
class Backup : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Backup, OrvelEngine::MonoBehaviour);
    void Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text,
             OrvelEngine::NetworkMessageInfo info);
};

// Records the object's name and the sender's index, so a test can tell which object got the
// message and from whom.
class Spawned : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Spawned, OrvelEngine::MonoBehaviour);
    void OnNetworkInstantiate(OrvelEngine::NetworkMessageInfo info);
};

calvex::AssemblyEntry GetNetworkRPCTestsAssemblyEntry();
} // namespace NetworkRPCTests
