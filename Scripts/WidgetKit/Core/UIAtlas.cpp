/*
 * Serves sprite records, a material and a pixel scale from the last atlas of a redirect chain.
 * Reads of the records first convert old-format ones when the list is empty, and FindSprite then
 * goes through a name-to-index map kept beside the list. Changing a material already set, the
 * scale or the redirect runs NotifyChanged, which walks the chain from its end and makes sprites,
 * fonts and labels on related atlases take their data again. Redirect handling, sorting and
 * indexing work on the atlas they are called on, while the other accessors go to the chain's end.
 */
#include "Scripts/WidgetKit/Core/UIAtlas.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/LabelRebuilds.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cwctype>
#include <vector>

using calvex::Ref;
using calvex::String;
using OrvelEngine::Rect;

namespace WidgetKit
{
namespace
{
// Only SetPixelScale applies these bounds; GetPixelScale returns a stored value as it is.
constexpr float kMinPixelScale = 0.25f;
constexpr float kMaxPixelScale = 4.0f;

bool IsEmpty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Lowers one UTF-16 unit at a time, so the length stays the same. The mapping follows the C locale
// in force.
std::u16string Lowered(std::u16string_view text)
{
    std::u16string lowered(text);
    for (char16_t& unit : lowered)
        unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    return lowered;
}

// The chain from the atlas along its redirects, each atlas once.
std::vector<UIAtlas*> ChainOf(UIAtlas* start)
{
    // The start is put in first, so the chain is never empty and its back can be read without a
    // check. With A to B to C and back to B, the result is A, B, C.
    std::vector<UIAtlas*> chain{start};
    for (UIAtlas* at = start; at->redirect;)
    {
        at = at->redirect.Get();
        if (std::find(chain.begin(), chain.end(), at) != chain.end())
            break;
        chain.push_back(at);
    }
    return chain;
}
} // namespace

void UIAtlas::LegacySprite::Reflect(calvex::ClassBuilder<LegacySprite>& r)
{
    using calvex::FA::Public;
    r.Field("name", &LegacySprite::name, Public);
    r.Field("outer", &LegacySprite::outer, Public);
    r.Field("inner", &LegacySprite::inner, Public);
    r.Field("rotated", &LegacySprite::rotated, Public);
    r.Field("paddingLeft", &LegacySprite::paddingLeft, Public);
    r.Field("paddingRight", &LegacySprite::paddingRight, Public);
    r.Field("paddingTop", &LegacySprite::paddingTop, Public);
    r.Field("paddingBottom", &LegacySprite::paddingBottom, Public);
    r.Method(".ctor", &LegacySprite::Ctor);
    r.Method("HasPadding", &LegacySprite::HasPadding);
}

void UIAtlas::LegacySprite::Ctor()
{
    name = String::FromUtf8(kDefaultSpriteName);
    outer = Rect{0, 0, 1, 1};
    inner = Rect{0, 0, 1, 1};
}

bool UIAtlas::LegacySprite::HasPadding() const
{
    return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
}

void UIAtlas::Reflect(calvex::ClassBuilder<UIAtlas>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field(kAtlasFieldMaterial, &UIAtlas::material, Public);
    r.Field(kAtlasFieldSprites, &UIAtlas::sprites, Public);
    r.Field(kAtlasFieldPixelScale, &UIAtlas::pixelScale, Public);
    r.Field("redirect", &UIAtlas::redirect, Public);
    r.Field("legacyCoordinates", &UIAtlas::legacyCoordinates, Public);
    r.Field("legacySprites", &UIAtlas::legacySprites, Public);
    r.Field("premultipliedState", &UIAtlas::premultipliedState, Private | calvex::FA::NotSerialized);
    r.Native(&UIAtlas::spriteIndex);
    r.Method(".ctor", &UIAtlas::Ctor);
    r.Method("GetMaterial", &UIAtlas::GetMaterial);
    r.Method("SetMaterial", &UIAtlas::SetMaterial);
    r.Method("UsesPremultipliedShader", &UIAtlas::UsesPremultipliedShader);
    r.Method("GetSprites", &UIAtlas::GetSprites);
    r.Method("SetSprites", &UIAtlas::SetSprites);
    r.Method("GetTexture", &UIAtlas::GetTexture);
    r.Method("GetPixelScale", &UIAtlas::GetPixelScale);
    r.Method("SetPixelScale", &UIAtlas::SetPixelScale);
    r.Method("FindSprite", &UIAtlas::FindSprite);
    r.Method("PickSpriteByPrefix", &UIAtlas::PickSpriteByPrefix);
    // Two overloads share this name, so a cast picks the member function to bind in each
    // registration.
    r.Method("ListSpriteNames",
             static_cast<Ref<BufferList<Ref<String>>> (UIAtlas::*)()>(&UIAtlas::ListSpriteNames));
    r.Method("ListSpriteNames", static_cast<Ref<BufferList<Ref<String>>> (UIAtlas::*)(const Ref<String>&)>(
                                    &UIAtlas::ListSpriteNames));
    r.Method("ConvertLegacySprites", &UIAtlas::ConvertLegacySprites);
    r.Method("GetRedirect", &UIAtlas::GetRedirect);
    r.Method("SetRedirect", &UIAtlas::SetRedirect);
    r.Method("IsInChain", &UIAtlas::IsInChain);
    r.Method("AreRelated", &UIAtlas::AreRelated);
    r.Method("SortByName", &UIAtlas::SortByName);
    r.Method("RebuildSpriteIndex", &UIAtlas::RebuildSpriteIndex);
    r.Method("NotifyChanged", &UIAtlas::NotifyChanged);
}

void UIAtlas::Ctor()
{
    sprites = SpriteList::New();
    pixelScale = 1.0f;
    legacySprites = LegacyList::New();
    // Unknown at first, so the first call to UsesPremultipliedShader looks at the shader.
    premultipliedState = -1;
    OrvelEngine::MonoBehaviour::Ctor();
}

// An atlas without a redirect is its own end. The chain is walked anew on each call, so a changed
// redirect takes effect at once.
UIAtlas* UIAtlas::ChainEnd()
{
    return ChainOf(this).back();
}

UIAtlas::SpriteList& UIAtlas::Sprites()
{
    // Stored data may leave the list out.
    if (sprites.IsNull())
        sprites = SpriteList::New();
    return *sprites;
}

Ref<OrvelEngine::Material> UIAtlas::GetMaterial()
{
    return ChainEnd()->material;
}

void UIAtlas::SetMaterial(const Ref<Material>& value)
{
    UIAtlas& end = *ChainEnd();
    if (!end.material)
    {
        end.premultipliedState = 0;
        end.material = value;
        return;
    }
    // Users are notified on both sides of the swap. The second call has to follow the assignment,
    // because they rebuild from the material they find then.
    end.NotifyChanged();
    // Back to unknown, so the next question about the shader is answered from the new material.
    end.premultipliedState = -1;
    end.material = value;
    end.NotifyChanged();
}

bool UIAtlas::UsesPremultipliedShader()
{
    // The answer is cached on the chain's end, so atlases that redirect there share it.
    UIAtlas& end = *ChainEnd();
    if (end.premultipliedState == -1)
    {
        Ref<OrvelEngine::Shader> shader = end.material ? end.material->get_shader() : nullptr;
        Ref<String> shaderName = shader ? shader->get_name() : nullptr;
        const Ref<String> marker = String::FromUtf8(kPremultipliedMarker);
        // The marker may stand anywhere in the shader's name, and its case counts. A missing
        // material, shader or name gives 0.
        end.premultipliedState =
            !shaderName.IsNull() && shaderName->View().find(marker->View()) != std::u16string_view::npos ? 1
                                                                                                         : 0;
    }
    return end.premultipliedState == 1;
}

Ref<UIAtlas::SpriteList> UIAtlas::GetSprites()
{
    UIAtlas& end = *ChainEnd();
    // Sprites() also creates a missing list, so the reference returned below is not null even when
    // nothing was converted.
    if (end.Sprites().Count() == 0)
        end.ConvertLegacyHere();
    return end.sprites;
}

void UIAtlas::SetSprites(const Ref<SpriteList>& value)
{
    // A null list is accepted: Sprites() puts an empty one in its place at the next read.
    ChainEnd()->sprites = value;
}

Ref<OrvelEngine::Texture> UIAtlas::GetTexture()
{
    Ref<Material> at = GetMaterial();
    return at ? at->GetTexture(calvex::NewString(std::string_view("_MainTex"))) : nullptr;
}

float UIAtlas::GetPixelScale()
{
    return ChainEnd()->pixelScale;
}

void UIAtlas::SetPixelScale(float value)
{
    UIAtlas& end = *ChainEnd();
    // Clamped before the comparison, so asking for 8 when the scale is already 4 changes nothing
    // and notifies nobody.
    const float clamped = std::clamp(value, kMinPixelScale, kMaxPixelScale);
    if (end.pixelScale == clamped)
        return;
    end.pixelScale = clamped;
    end.NotifyChanged();
}

Ref<UISpriteData> UIAtlas::FindSprite(const Ref<String>& spriteName)
{
    if (IsEmpty(spriteName))
        return nullptr;
    UIAtlas& end = *ChainEnd();
    SpriteList& list = end.Sprites();
    // The count is checked again after a conversion, which reports success even if the old records
    // were all null and added nothing.
    if (list.Count() == 0 && (!end.ConvertLegacyHere() || list.Count() == 0))
        return nullptr;
    // A differing size marks the index as out of date. Equal names share one entry, so a list with
    // duplicates is indexed again on each lookup.
    if (end.spriteIndex.size() != static_cast<size_t>(list.Count()))
        end.RebuildSpriteIndex();
    const std::u16string key(spriteName->View());
    auto found = end.spriteIndex.find(key);
    if (found != end.spriteIndex.end())
    {
        if (found->second >= 0 && found->second < list.Count())
            return list.At(found->second);
        // The stored index lies outside the list, so the map is older than the list. After the
        // rebuild a name that is found has an index in range.
        end.RebuildSpriteIndex();
        found = end.spriteIndex.find(key);
        return found != end.spriteIndex.end() ? list.At(found->second) : nullptr;
    }
    // A renamed record leaves the count unchanged, so the size check misses it. If "a" became "b",
    // the key "b" is absent from the map, this scan finds the record by its present name, and the
    // rebuild makes the next lookup direct.
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const Ref<UISpriteData>& record = list.At(i);
        if (!record.IsNull() && !IsEmpty(record->name) && record->name->View() == spriteName->View())
        {
            end.RebuildSpriteIndex();
            return record;
        }
    }
    return nullptr;
}

Ref<String> UIAtlas::PickSpriteByPrefix(const Ref<String>& prefix)
{
    Ref<SpriteList> list = GetSprites();
    std::vector<Ref<String>> matches;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const Ref<UISpriteData>& record = list->At(i);
        if (record.IsNull() || record->name.IsNull())
            continue;
        // An exact name wins at once wherever it stands in the list, even after other names with
        // the prefix were collected. A null prefix matches nothing and ends in null.
        if (!prefix.IsNull() && record->name->View() == prefix->View())
            return record->name;
        if (!prefix.IsNull() && calvex::StringStartsWith(record->name.Get(), prefix.Get()))
            matches.push_back(record->name);
    }
    if (matches.empty())
        return nullptr;
    // The result is used as an index, so this counts on an exclusive upper bound: three matches
    // allow 0, 1 or 2.
    return matches[static_cast<size_t>(OrvelEngine::Random::Range(0, static_cast<int32_t>(matches.size())))];
}

Ref<BufferList<Ref<String>>> UIAtlas::ListSpriteNames()
{
    Ref<SpriteList> list = GetSprites();
    Ref<BufferList<Ref<String>>> names = NewBufferList<Ref<String>>();
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i).IsNull() && !IsEmpty(list->At(i)->name))
            names->Add(list->At(i)->name);
    return names;
}

Ref<BufferList<Ref<String>>> UIAtlas::ListSpriteNames(const Ref<String>& match)
{
    if (IsEmpty(match))
        return ListSpriteNames();
    Ref<SpriteList> list = GetSprites();
    Ref<BufferList<Ref<String>>> names = NewBufferList<Ref<String>>();
    const std::u16string loweredMatch = Lowered(match->View());
    // The whole list is searched for an exact name before any partial match is tried, and the
    // first one found is the only result.
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const Ref<UISpriteData>& record = list->At(i);
        if (!record.IsNull() && !IsEmpty(record->name) && Lowered(record->name->View()) == loweredMatch)
        {
            names->Add(record->name);
            return names;
        }
    }
    std::vector<std::u16string> pieces;
    // Splits at spaces and drops empty pieces, so "btn  red" with two spaces gives "btn" and
    // "red". A text of spaces alone gives no pieces, and the test below then accepts each named
    // record.
    for (size_t start = 0; start <= loweredMatch.size();)
    {
        // The minimum turns "no further space" into the end of the text, so the last piece is cut
        // like the others and the loop then ends.
        const size_t space = std::min(loweredMatch.find(u' ', start), loweredMatch.size());
        if (space > start)
            pieces.push_back(loweredMatch.substr(start, space - start));
        start = space + 1;
    }
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const Ref<UISpriteData>& record = list->At(i);
        if (record.IsNull() || IsEmpty(record->name))
            continue;
        const std::u16string lowered = Lowered(record->name->View());
        // Pieces may match in any order and inside words: "btn red" accepts "big_red_btn".
        const bool all = std::all_of(pieces.begin(), pieces.end(),
                                     [&](const std::u16string& piece)
                                     { return lowered.find(piece) != std::u16string::npos; });
        if (all)
            names->Add(record->name);
    }
    return names;
}

bool UIAtlas::ConvertLegacySprites()
{
    return ChainEnd()->ConvertLegacyHere();
}

// Fills an empty record list from the old-format one. It works on this atlas alone, so callers
// pick the chain's end first.
bool UIAtlas::ConvertLegacyHere()
{
    UIAtlas& end = *this;
    SpriteList& list = end.Sprites();
    // Existing records block the conversion, so it can't mix old data into a new list. A material
    // is required because its main texture gives the size for texture coordinates.
    if (list.Count() != 0 || end.legacySprites.IsNull() || end.legacySprites->Count() == 0 || !end.material)
        return false;
    Ref<OrvelEngine::Texture> texture = material->GetTexture(calvex::NewString(std::string_view("_MainTex")));
    const int32_t w = texture ? texture->get_width() : 0;
    const int32_t h = texture ? texture->get_height() : 0;
    auto round = [](float value) { return WidgetMath::RoundToInt(value); };
    for (int32_t i = 0; i < end.legacySprites->Count(); ++i)
    {
        const Ref<LegacySprite>& old = end.legacySprites->At(i);
        if (old.IsNull())
            continue;
        Rect outer = old->outer;
        Rect inner = old->inner;
        // Paddings and borders below are worked out in pixels, so texture coordinates have to be
        // converted before them.
        if (end.legacyCoordinates == LegacyCoordinates::TexCoords)
        {
            outer = WidgetMath::ConvertToPixels(outer, w, h, true);
            inner = WidgetMath::ConvertToPixels(inner, w, h, true);
        }
        Ref<UISpriteData> record = calvex::New<UISpriteData>();
        record->name = old->name;
        record->SetRect(round(outer.x), round(outer.y), round(outer.width), round(outer.height));
        // Old paddings are fractions of the outer size: 0.125 of a width of 64 becomes 8 pixels.
        record->paddingLeft = round(old->paddingLeft * outer.width);
        record->paddingRight = round(old->paddingRight * outer.width);
        record->paddingBottom = round(old->paddingBottom * outer.height);
        record->paddingTop = round(old->paddingTop * outer.height);
        // Borders are the gaps between the two rectangles. An outer span of 10 to 74 with an inner
        // one of 14 to 70 gives 4 on the left and 4 on the right. The top is taken from yMin, so y
        // counts downwards here.
        record->borderLeft = round(inner.get_xMin() - outer.get_xMin());
        record->borderRight = round(outer.get_xMax() - inner.get_xMax());
        record->borderTop = round(inner.get_yMin() - outer.get_yMin());
        record->borderBottom = round(outer.get_yMax() - inner.get_yMax());
        list.Add(record);
    }
    // Emptied so that the same records aren't converted again if the new list is later cleared.
    end.legacySprites->Clear();
    return true;
}

void UIAtlas::SetRedirect(const Ref<UIAtlas>& value)
{
    // Redirecting an atlas to itself means no redirect.
    Ref<UIAtlas> target = value.Get() == this ? Ref<UIAtlas>() : value;
    if (target.Get() == redirect.Get())
        return;
    // A direct link back is cut instead of refused: if B redirects to this atlas, B becomes the
    // end and this atlas then points to B.
    if (target && target->redirect.Get() == this)
        target->redirect = nullptr;
    // A longer way back to this atlas would make every chain read loop: refused.
    if (target && target->IsInChain(Ref<UIAtlas>(this)))
    {
        OrvelEngine::Debug::LogError(String::FromUtf8(kAtlasRedirectCycle), Ref<OrvelEngine::Object>(this));
        return;
    }
    // Users reached through the old redirect have to be told while the link still exists, since
    // AreRelated follows it.
    if (redirect)
        NotifyChanged();
    redirect = target;
    // The material is now read from the chain's end. Clearing the redirect later does not bring
    // this one back.
    if (target)
        material = nullptr;
    NotifyChanged();
}

bool UIAtlas::IsInChain(const Ref<UIAtlas>& atlas)
{
    if (!atlas)
        return false;
    const std::vector<UIAtlas*> chain = ChainOf(this);
    return std::find(chain.begin(), chain.end(), atlas.Get()) != chain.end();
}

// Related means that one atlas lies on the other's chain. Two atlases that merely redirect to the
// same third one are not related to each other.
bool UIAtlas::AreRelated(const Ref<UIAtlas>& a, const Ref<UIAtlas>& b)
{
    if (!a || !b)
        return false;
    return a.Get() == b.Get() || a->IsInChain(b) || b->IsInChain(a);
}

void UIAtlas::SortByName()
{
    SpriteList& list = Sprites();
    Ref<UISpriteData>* first = list.Count() > 0 ? list.Elements() : nullptr;
    // Compares UTF-16 units, so "Z" sorts before "a", and null or nameless records come first. The
    // sort is stable because the order of equal names decides which one the index keeps.
    std::stable_sort(first, first + list.Count(),
                     [](const Ref<UISpriteData>& a, const Ref<UISpriteData>& b)
                     {
                         const std::u16string_view left =
                             a.IsNull() || a->name.IsNull() ? u"" : a->name->View();
                         const std::u16string_view right =
                             b.IsNull() || b->name.IsNull() ? u"" : b->name->View();
                         return left < right;
                     });
}

void UIAtlas::RebuildSpriteIndex()
{
    spriteIndex.clear();
    SpriteList& list = Sprites();
    // A later record overwrites an earlier one of the same name. Null and nameless records share
    // the empty key, which FindSprite never looks up because it rejects empty names.
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const Ref<UISpriteData>& record = list.At(i);
        spriteIndex[record.IsNull() || record->name.IsNull() ? std::u16string()
                                                             : std::u16string(record->name->View())] = i;
    }
}

void UIAtlas::NotifyChanged()
{
    // The redirect's users first, as far along the chain as it goes without meeting an atlas twice.
    const std::vector<UIAtlas*> chain = ChainOf(this);
    // For A redirecting to B and B to C, the order is C, B, A.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        (*at)->NotifyUsers();
}

void UIAtlas::NotifyUsers()
{
    Ref<UIAtlas> self(this);
    OrvelEngine::ArrayOf<UISprite> found = WidgetTools::FindAllOfType<UISprite>();
    for (int32_t i = 0; !found.IsNull() && i < found->GetLength(); ++i)
    {
        const Ref<UISprite>& sprite = (*found)[static_cast<uint32_t>(i)];
        if (!WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(sprite.Get())) ||
            !AreRelated(sprite->atlas, self))
            continue;
        // Setting the atlas anew makes the sprite look its record up again and rebuild.
        Ref<UIAtlas> atlas = sprite->atlas;
        // The atlas was copied to a local first, since clearing it here would lose the value the
        // next call needs.
        sprite->SetAtlas(nullptr);
        sprite->SetAtlas(atlas);
    }
    // Fonts on prefabs count too: a label may draw with one that no scene holds.
    using Found = calvex::Array<Ref<calvex::MObject>>;
    const Ref<calvex::ArrayBase> fonts = OrvelEngine::Object::FindObjectsOfTypeIncludingAssets(
        Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<UIFont>())));
    for (uint32_t i = 0; !fonts.IsNull() && i < static_cast<Found*>(fonts.Get())->Length(); ++i)
    {
        UIFont* font = static_cast<UIFont*>((*static_cast<Found*>(fonts.Get()))[i].Get());
        if (font == nullptr || !AreRelated(font->atlas, self))
            continue;
        Ref<UIAtlas> atlas = font->atlas;
        font->SetAtlas(nullptr);
        font->SetAtlas(atlas);
    }
    // Labels come last because they draw through fonts, and those have just had their atlas set
    // again.
    LabelRebuilds::Rebuild([&](const Ref<UIFont>& font) { return AreRelated(font->GetAtlas(), self); });
}
} // namespace WidgetKit
