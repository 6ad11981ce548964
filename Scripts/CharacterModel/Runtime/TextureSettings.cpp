/*
 * Registers the settings class, fills in a new object's defaults and builds its text form, in
 * which a mode without a name appears as its number.
 */
#include "Scripts/CharacterModel/Runtime/TextureSettings.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <string>

namespace Puppet
{
namespace
{
constexpr uint32_t kMatrixSize = 16;
} // namespace

void TextureSettings::Reflect(calvex::ClassBuilder<TextureSettings>& r)
{
    using calvex::FA::Public;
    r.Field("mode", &TextureSettings::mode, Public);
    r.Field("valueA", &TextureSettings::valueA, Public);
    r.Field("valueB", &TextureSettings::valueB, Public);
    r.Field("matrix", &TextureSettings::matrix, Public);
    r.Method(".ctor", &TextureSettings::Ctor);
    r.Method("GetMatrix", &TextureSettings::GetMatrix);
    r.Method("ToString", &TextureSettings::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

void TextureSettings::Ctor()
{
    valueA = 1.0f;
    valueB = 0.5f;
    // Every settings object has its own array, and GetMatrix hands out that array itself, so
    // writing through it changes these settings.
    matrix = calvex::Array<float>::New(kMatrixSize);
}

calvex::Ref<calvex::String> TextureSettings::ToString()
{
    std::string text = calvex::FullNameOf(GetClass());
    text += kTextureSettingsSeparator;
    // Both ends are tested before the table is indexed: a mode of -1, or one at the table's
    // length, is printed as a plain number.
    const bool named = mode >= 0 && mode < static_cast<int32_t>(std::size(kTextureModeNames));
    text += named ? std::string(kTextureModeNames[mode]) : std::to_string(mode);
    return calvex::NewString(std::string_view(text));
}
} // namespace Puppet
