#pragma once

// The CharacterModel sample's character for benchmarks that draw it: its description read as the build
// reads it, the model loaded from it with its textures set, and the character's component on a plane
// object as its setting's load makes it. A file including this defines ORVEL_CHARACTER_MODEL_SAMPLE (the
// description's path) and starts drawing first (BenchmarkCharacterDrawing.h).
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <stb/stb_image_write.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The sample's description and motions read beside flat PNGs of its textures' names and empty files of
// its voices' names in a scratch folder (the build writes the real ones), then with or without its clip
// lists. Null when the description is refused.
inline std::optional<PuppetWriter::PuppetData> SampleCharacter(bool clipped)
{
    static std::optional<PuppetWriter::PuppetData> read;
    if (!read)
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("orvel-bench-character-" + std::to_string(getpid()));
        const std::filesystem::path sampleFolder =
            std::filesystem::path(ORVEL_CHARACTER_MODEL_SAMPLE).parent_path();
        std::filesystem::create_directories(folder);
        std::filesystem::copy(sampleFolder, folder, std::filesystem::copy_options::recursive);
        const std::vector<uint8_t> white(16 * 16 * 4, 255);
        const toml::table description = toml::parse_file(ORVEL_CHARACTER_MODEL_SAMPLE);
        const auto filesNamed = [&](const char* list, const char* key)
        {
            std::vector<std::filesystem::path> files;
            if (const toml::array* entries = description[list].as_array())
                for (const toml::node& entry : *entries)
                    if (const std::optional<std::string> name = (*entry.as_table())[key].value<std::string>())
                        files.push_back(folder / *name);
            for (const std::filesystem::path& file : files)
                std::filesystem::create_directories(file.parent_path());
            return files;
        };
        for (const std::filesystem::path& png : filesNamed("textures", "png"))
            stbi_write_png(png.c_str(), 16, 16, 4, white.data(), 16 * 4);
        for (const std::filesystem::path& wav : filesNamed("motions", "sound"))
            std::fclose(std::fopen(wav.c_str(), "wb"));
        const PuppetWriter::DescriptionRead sample =
            PuppetWriter::ReadDescription((folder / "character.toml").string());
        std::filesystem::remove_all(folder);
        if (sample.error)
        {
            std::fprintf(stderr, "%s\n", sample.error->Describe().c_str());
            return std::nullopt;
        }
        read = sample.description.data;
    }
    PuppetWriter::PuppetData data = *read;
    if (!clipped)
        for (PuppetWriter::PuppetPart& part : data.parts)
            for (PuppetWriter::MeshDrawable& drawable : part.drawables)
                drawable.clip.clear();
    return data;
}

// Null when the sample's description is refused; clipped keeps its clip lists (its masks).
inline calvex::Ref<Puppet::EnginePuppetModel>
SampleModel(const std::vector<calvex::Ref<OrvelEngine::Texture2D>>& textures, bool clipped = false)
{
    const std::optional<PuppetWriter::PuppetData> data = SampleCharacter(clipped);
    if (!data)
        return nullptr;
    const std::vector<uint8_t> bytes = PuppetWriter::EncodeModel(*data);
    calvex::Ref<calvex::Array<uint8_t>> file =
        calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), file->Elements());
    calvex::Ref<Puppet::EnginePuppetModel> model =
        Puppet::EnginePuppetModel::Load(file, Puppet::EnginePuppetModel::kQueued);
    for (size_t i = 0; i < textures.size(); ++i)
        model->SetTexture(int32_t(i), textures[i]);
    return model;
}

// A plane object carrying the character's component; the character gets the sample's model as its
// setting's load would give it.
inline calvex::Ref<Puppet::CharacterModel> MakeCharacter(const calvex::Ref<Puppet::EnginePuppetModel>& model)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Character");
    std::string error;
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*object, "MeshFilter", &error));
    calvex::Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    auto corners = OrvelEngine::Mesh::Vector3s::New(3);
    (*corners)[0] = {-5, 0, -5};
    (*corners)[1] = {5, 0, -5};
    (*corners)[2] = {5, 0, 5};
    mesh->set_vertices(corners);
    calvex::Ref<OrvelEngine::MeshFilter>(
        static_cast<OrvelEngine::MeshFilter*>(GetOrCreateScriptingObject(filter)))
        ->set_mesh(mesh);
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(MonoManager::kClassID, managers, false);
    GetManagerTable().SetManager(kMonoManagerSlot, static_cast<MonoManager*>(managers[0]));
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", "CharacterModelComponent", Puppet::kManagedNamespace, Puppet::kAssemblyFileName, false);
    script->AfterLoad(4);
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    calvex::Ref<Puppet::CharacterModelComponent> component(
        static_cast<Puppet::CharacterModelComponent*>(behaviour->GetInstance()));
    calvex::Ref<Puppet::CharacterModel> character = calvex::New<Puppet::CharacterModel>(component);
    character->model = model;
    const float width = model->get_CanvasWidth(), height = model->get_CanvasHeight();
    character->modelMatrix = calvex::New<Puppet::ModelMatrix>(width, height);
    const float scale = 2.0f / std::max(width, height);
    character->modelMatrix->Scale(scale, -scale);
    character->modelMatrix->SetCenterPosition(0.0f, 0.0f);
    character->eyeBlink = calvex::New<Puppet::EyeBlinkMotion>();
    character->SetInitialized(true);
    return character;
}
