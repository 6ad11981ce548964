#pragma once

#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Platform/Calvex/List.h"
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"
#include "Scripts/CharacterModel/Framework/ModelBase.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

#include <string>
#include <string_view>
#include <vector>

// A platform manager over files a test gives by path. It records every call
// ("bytes PATH", "text PATH", "model PATH", "texture INDEX PATH", "log TEXT");
// a missing file raises as the resource platform does, a model path without
// a file gives null, and a model is read with the runtime's loader (after
// which errorCode, when not 0, is reported as a model update would).
class RecordingPlatform : public calvex::MObject, public Puppet::IPlatformManager
{
    CALVEX_CLASS(RecordingPlatform, calvex::MObject);

public:
    calvex::Ref<Puppet::OrderedMap> files;
    calvex::Ref<calvex::List<calvex::Ref<calvex::String>>> calls;
    int32_t errorCode;

    void Ctor();

    calvex::Ref<calvex::Array<uint8_t>> LoadBytes(calvex::Ref<calvex::String> path) override;
    calvex::Ref<calvex::String> LoadText(calvex::Ref<calvex::String> path) override;
    calvex::Ref<Puppet::PuppetModel> LoadModel(calvex::Ref<calvex::String> path) override;
    void LoadTexture(calvex::Ref<Puppet::PuppetModel> model, int32_t index,
                     calvex::Ref<calvex::String> path) override;
    void Log(calvex::Ref<calvex::String> text) override;

private:
    void Record(const std::string& call);
};

// The library with a recording platform registered and a fresh model base;
// the registered manager and the runtime's error code come back at the end.
class ModelBaseFixture : public CharacterModelFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void AddFile(std::string_view path, const std::vector<uint8_t>& bytes);
    void AddFile(std::string_view path, std::string_view text);
    std::vector<std::string> TakeCalls();
    static calvex::Ref<calvex::String> S(std::string_view text) { return calvex::NewString(text); }

    calvex::Ref<RecordingPlatform> platform;
    calvex::Ref<Puppet::ModelBase> base;

private:
    calvex::Ref<Puppet::IPlatformManager> m_PreviousManager;
    int32_t m_PreviousErrorCode = 0;
};
