/*
 * Answers text keys through one shared component that is created on first demand. GetInstance
 * returns the component held in the static reference or builds a new object for it, Awake loads
 * the asset, and GetText reads that asset in the language currently set in GameSettings. Failed
 * look-ups come back as an empty string rather than null, so callers can pass the result straight
 * to a label.
 */
#include "Scripts/Game/TextTable.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"

#include <string>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
void TextTable::Reflect(calvex::ClassBuilder<TextTable>& r)
{
    r.Field("asset", &TextTable::asset, calvex::FA::Public);
    r.Native(&TextTable::m_WarnedKeys);
    r.Method<&TextTable::Awake>("Awake");
    r.Method<&TextTable::OnDestroy>("OnDestroy");
}

Ref<TextTable> TextTable::GetInstance()
{
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(instance.Get())))
        return instance;
    // Reached on the first call and again once the held component has gone.
    Ref<OrvelEngine::GameObject> object =
        calvex::New<OrvelEngine::GameObject>(String::FromUtf8(kTextTableObjectName));
    instance = object->AddComponent<TextTable>();
    // Without this the next scene load would destroy the object, and the following call would have
    // to build the table and load the asset again.
    OrvelEngine::Object::DontDestroyOnLoad(Ref<OrvelEngine::Object>(object.Get()));
    return instance;
}

void TextTable::Awake()
{
    // Loaded by type, so a resource of another kind is absent rather than a failed cast.
    Ref<OrvelEngine::Object> found = OrvelEngine::Resources::Load(String::FromUtf8(kTextTableResource),
                                                                  OrvelEngine::TypeOf<TextTableAsset>());
    // static_cast does no check at run time, so the type is tested first; an absent or foreign
    // object leaves asset null, which GetText tests.
    asset = Ref<TextTableAsset>(calvex::IsInstanceOf(found.Get(), calvex::ClassOf<TextTableAsset>())
                                    ? static_cast<TextTableAsset*>(found.Get())
                                    : nullptr);
    if (asset.IsNull())
        OrvelEngine::Debug::LogError(calvex::Ref<calvex::MObject>(
            String::FromUtf8(std::string("The text table resource \"") + kTextTableResource +
                             "\" is missing or no TextTableAsset: every text is empty")
                .Get()));
}

void TextTable::OnDestroy()
{
    // A table that is not the shared one must not clear the reference to the one that is.
    if (instance.Get() == this)
        instance = Ref<TextTable>();
}

Ref<String> TextTable::GetText(const Ref<String>& key)
{
    // Awake has already logged the missing asset, so no warning per key is added here.
    if (asset.IsNull())
        return calvex::NewString(std::u16string_view());
    Ref<String> text = asset->Lookup(key, GameSettings::language);
    if (text.IsNull())
    {
        // A null key is remembered as the empty name, so it shares its one warning with an empty
        // key.
        const std::u16string name = key.IsNull() ? std::u16string() : std::u16string(key->View());
        // The second member is true just when the name was new to the set, which keeps a key asked
        // for repeatedly from flooding the log.
        if (m_WarnedKeys.insert(name).second)
            OrvelEngine::Debug::LogWarning(calvex::Ref<calvex::MObject>(
                String::FromUtf8("The text table has no text \"" +
                                 (key.IsNull() ? std::string() : key->ToUtf8()) + "\"")
                    .Get()));
        return calvex::NewString(std::u16string_view());
    }
    // Works on a copy because the asset's string serves later look-ups too; "A@B" comes back as A,
    // line feed, B with its length unchanged.
    std::u16string lines(text->View());
    for (char16_t& c : lines)
        if (c == u'@')
            c = u'\n';
    return calvex::NewString(std::u16string_view(lines));
}
} // namespace TouchGame
