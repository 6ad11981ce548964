#pragma once

#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cstdint>
#include <string>
#include <vector>

// A model state that counts its initialisations ("CharacterModelTests.dll").
class CountingState : public Puppet::PuppetState
{
    CALVEX_CLASS(CountingState, Puppet::PuppetState);

public:
    int32_t initCalls;
    void Init() override;
};

// The character library's fixture with its test classes loaded too, and
// model bytes read through the library's reader and loader.
class ModelFileFixture : public CharacterModelFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static calvex::Ref<Puppet::ByteReader> Input(const std::vector<uint8_t>& bytes);
    // A reader over the bytes, at a format version.
    static calvex::Ref<Puppet::PuppetReader> Reader(const std::vector<uint8_t>& bytes, int32_t version);
    // Loads the bytes into the model; what the load raised, or "<nothing raised>".
    static std::string Load(const calvex::Ref<Puppet::PuppetModel>& model, const std::vector<uint8_t>& bytes);
};
