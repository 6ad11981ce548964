#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PhysicsHair.h"

#include <cstdint>
#include <string_view>

// A character's swinging parts: the pendulums of its physics file, in file
// order, advanced each frame on the model clock's milliseconds since the
// physics was made (its load).
//
// Load reads the file (UTF-8 JSON: a list of hairs, each with its setup
// and its sources and targets). An unknown kind word is logged and reads as
// kind 0. A file that is not JSON, lacks a member or has a length,
// resistance or mass that is not a finite number, or a mass not above 0,
// gives null after one error line naming the file and the member's path
// (hairs[0].setup.mass). Values that are not numbers read as 0.
namespace Puppet
{
class PuppetModel;

class ModelPhysics : public calvex::MObject
{
    CALVEX_CLASS(ModelPhysics, calvex::MObject);

public:
    using Hairs = calvex::List<calvex::Ref<PhysicsHair>>;

    calvex::Ref<Hairs> hairs;
    int64_t startTimeMillis;

    void Ctor();

    void AddHair(const calvex::Ref<PhysicsHair>& hair);
    // Every hair, in order, at the milliseconds since the physics was made.
    void UpdateParam(const calvex::Ref<PuppetModel>& model);

    // fileName only names the file in the error line.
    static calvex::Ref<ModelPhysics> Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                          const calvex::Ref<calvex::String>& fileName);
    static calvex::Ref<ModelPhysics> Load(std::string_view utf8, std::string_view fileName);
};
} // namespace Puppet
