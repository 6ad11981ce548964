// [[scriptableObjects]]: script data assets, laid out as script components are.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/OrvelBuild/FieldEncoder.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr uint64_t kMaxFieldSourceBytes = 64ull << 20;

std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}
} // namespace

// Handles each entry in one pass: checks its keys, resolves its script, finds its fields, makes
// the object in the given file and fills it, or queues the fill for later.
void ObjectBuilder::BuildScriptableObjects(int32_t file)
{
    const toml::array& entries = ArrayOf(m_Manifest, "scriptableObjects", "");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string key = Indexed("scriptableObjects", i);
        const toml::table& entry = TableOf(entries[i], key);
        CheckKeys(entry, ManifestTable::kScriptableObject, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        const std::string script = TextOf(entry, "script", key, nullptr);
        const int32_t scriptID = ScriptFor(script);
        if (scriptID == 0)
            FailAt(*Find(entry, "script"), key + ".script", "no script \"" + script + "\" under [[scripts]]");

        // The fields come from the manifest's table or from a file of their own, whose errors name its lines.
        const toml::table* fields = nullptr;
        if (const toml::node* source = Find(entry, "source"))
        {
            if (const toml::node* inline_ = Find(entry, "fields"))
                FailAt(*inline_, key + ".fields", "give the fields inline or in source, not both");
            fs::path path = TextOf(entry, "source", key, nullptr);
            // A relative source is taken from the manifest's folder, not from the working
            // directory.
            if (path.is_relative())
                path = fs::path(m_ManifestPath).parent_path() / path;
            const std::string text =
                ReadSourceText(path.string(), *source, key + ".source", kMaxFieldSourceBytes);
            // The parsed table is owned on the heap by m_FieldSources, so the pointer stays valid
            // when that list grows and after this block ends.
            fields =
                m_FieldSources.emplace_back(std::make_unique<toml::table>(ParseManifest(text, path.string())))
                    .get();
        }
        else if (const toml::node* inline_ = Find(entry, "fields"))
            fields = &TableOf(*inline_, key + ".fields");

        // The two built-in references go in before the entry's own fields, so the Has check below
        // also refuses a field that names one of them. The zero m_GameObject says that the asset
        // sits on no game object.
        FieldValues stored(entry, key);
        stored.Make("m_GameObject", int64_t(0), ".m_GameObject");
        stored.Make("m_Script", int64_t(scriptID), ".m_Script");
        auto* asset = static_cast<MonoBehaviour*>(
            Make(file, m_Files[file].nextLocalID++, MonoBehaviour::kClassID, nullptr, key, true));
        asset->SetScript(PPtr<MonoScript>(scriptID));
        // Relies on the object just made being the last in its file's list, so nothing may be made
        // between Make and this line. An asset without a script instance records 0.
        m_Files[file].objects.back().scriptID = asset->GetInstance() != nullptr ? scriptID : 0;
        // Comes before the check of the script's kind, so a missing class is reported as missing
        // and not as a class of the wrong kind.
        for (const MissingClass& missing : m_MissingClasses)
            if (missing.script == script)
                FailMissingClass(missing, "asset \"" + name + "\" uses the script as " + key);
        if (asset->GetScriptKind() != kScriptKindScriptableObject)
            FailAt(*Find(entry, "script"), key + ".script",
                   "the class of script \"" + script + "\" is not a ScriptableObject");
        if (fields != nullptr)
            for (const auto& [field, value] : *fields)
            {
                // Each field must already be known to the stored values; a misspelt name fails at
                // its own node instead of being dropped silently.
                if (stored.Has(field.str()))
                    FailAt(value, key + ".fields." + std::string(field.str()), "not a field of the script");
                stored.Add(field.str(), value, ".fields.", field.str());
            }
        asset->SetName(name.c_str());
        m_Assets[name] = asset->GetInstanceID();
        // The type name is the part after the last dot: "Game.UI.Menu" gives "Menu". Without a
        // dot, rfind returns npos, which wraps to 0 when 1 is added, and the whole name is used.
        m_Names.AddObjectAsset(name, asset->GetInstanceID(), script.substr(script.rfind('.') + 1));
        // A true result means the fill has to be finished later. The values are moved into the
        // queue, so stored must not be used after this.
        if (FillScriptComponent(*asset, stored, key, file, false))
            m_PendingFills.push_back(PendingFill{asset, std::move(stored), key, file});
    }
}
