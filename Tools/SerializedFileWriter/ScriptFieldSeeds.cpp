#include "Tools/SerializedFileWriter/ScriptFieldSeeds.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Tests/Scripts/ScriptFieldsTestAssembly.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>

namespace
{
using ScriptFieldsTests::AllKinds;

// The style of the UI sample's laid-out labels, as its manifest (Samples/UI/UI.toml.in) stores it.
void FillUIStyle(::GUIStyle& style, int32_t fontID, int32_t backgroundID)
{
    style.m_Name = "laid out";
    style.m_Font.instanceID = fontID;
    style.m_Margin = RectOffset{4, 4, 4, 4};
    style.m_Padding = RectOffset{2, 2, 2, 2};
    style.m_States[::GUIStyle::kNormal].m_Background.instanceID = backgroundID;
    style.m_States[::GUIStyle::kNormal].m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

dynamic_array<uint8_t> WriteFields(AllKinds& instance, MonoScriptCache* cache)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0, kRunningPlatform);
    writer.GetCachedWriter().Start(&sink);
    TransferScriptFields(writer, &instance, instance.GetClass(), cache);
    writer.GetCachedWriter().End();
    return bytes;
}

// The tree the target's tolerant passes read against: the fields under a MonoBehaviour root.
void BuildFieldTree(AllKinds& instance, MonoScriptCache* cache, TypeTree& tree)
{
    TypeTreeBuilder builder(tree, 0);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, &instance, instance.GetClass(), cache);
    builder.EndTransfer();
}

bool WriteSeed(const std::string& path, uint8_t pass, const dynamic_array<uint8_t>& fields)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written =
        std::fputc(pass, out) != EOF && std::fwrite(fields.data(), 1, fields.size(), out) == fields.size();
    return std::fclose(out) == 0 && written;
}

// The all-kinds script's fields, every one as a new instance has it but the style, in both byte orders.
bool WriteFieldSeeds(const std::string& folder, int32_t fontID, int32_t backgroundID)
{
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(ScriptFieldsTests::GetScriptFieldsTestsAssemblyEntry());
    auto* manager = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    StringVector names(kMemTempAlloc);
    names.push_back(String("OrvelEngine.dll"));
    names.push_back(String("ScriptFieldsTests.dll"));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    bool written = false;
    {
        ScriptingClassPtr klass = calvex::ClassOf<AllKinds>();
        MonoScriptCache* cache = MonoScriptCache::Create(MakeScriptClassKey(klass), klass, nullptr);
        calvex::Ref<AllKinds> instance = calvex::New<AllKinds>();
        instance->style = calvex::New<OrvelEngine::GUIStyle>();
        FillUIStyle(*instance->style->m_Ptr, fontID, backgroundID);
        const dynamic_array<uint8_t> native = WriteFields(*instance.Get(), cache);
        TypeTree tree;
        BuildFieldTree(*instance.Get(), cache, tree);
        dynamic_array<uint8_t> swapped = native;
        // Every field is in the tree, so swapping by it ends exactly at the end of the bytes.
        const bool swappable =
            ReverseStoredBytes(tree.Root(), swapped.data(), swapped.size(), 0) == swapped.size();
        const std::string stem = folder + "/script-fields-ui-style-";
        written = swappable && WriteSeed(stem + "stream", 0, native) &&
                  WriteSeed(stem + "swapped", 1, swapped) && WriteSeed(stem + "safe", 2, native) &&
                  WriteSeed(stem + "safe-swapped", 3, swapped);
        ReleaseMonoScriptCache(cache);
    }
    DestroyObjectInstance(manager);
    return written;
}

} // namespace

bool WriteUIStyleScriptFieldSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    // The font and texture take fixed IDs, as assets loaded from the sample's files have, so the seeds'
    // bytes do not depend on how many objects the seeds written before them made.
    using TextRenderingPrivate::Font;
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 2, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->SetName("Sans");
    auto* white =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 4, kMemBaseObject, kCreationModeNormal));
    white->Reset();
    white->SetName("White");
    const bool written = WriteFieldSeeds(folder, font->GetInstanceID(), white->GetInstanceID());
    DestroyObjectInstance(white);
    DestroyObjectInstance(font);
    StopBuildEngine();
    return written;
}
