// The text meshes the immediate-mode GUI draws: found by a linear scan with a
// full key compare, built with the text mesh generator on a miss, aged out
// after more than five frames unused, emptied on every font texture rebuild.
#include "Runtime/Text/TextMeshCache.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TextRenderingPrivate
{
namespace
{
constexpr uint32_t kTextMeshHideFlags = 61;
constexpr int32_t kMaxAge = 5;
// 4 x 16383, so the cap falls between two groups of four vertices and each index still fits in 16
// bits.
constexpr uint32_t kMaxTextMeshVertices = 65532;

// The list owns its entries: they are freed by DestroyEntry, called from the ageing and clearing
// functions at the end.
std::vector<TextMeshCacheEntry*>& Cache()
{
    static std::vector<TextMeshCacheEntry*> entries;
    return entries;
}

// Kept as an instance ID rather than a pointer, so a font destroyed in the meantime resolves to
// null and is looked up again; 0 when none has been found.
int32_t s_DefaultFont = 0;

int32_t CurrentFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame stays at 0.
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font* ResolveFont(int32_t instanceID)
{
    Object* object = DereferenceInstanceID(instanceID);
    // The class is checked before the cast, since the ID may belong to an object of another kind.
    return object != nullptr && object->IsDerivedFrom(Font::kClassID) ? static_cast<Font*>(object) : nullptr;
}

Font* DefaultFont()
{
    if (Font* font = ResolveFont(s_DefaultFont))
        return font;
    BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr();
    Object* resource = builtins != nullptr ? builtins->GetResource(Font::kClassID, "Arial.ttf") : nullptr;
    s_DefaultFont = resource != nullptr ? resource->GetInstanceID() : 0;
    return ResolveFont(s_DefaultFont);
}

// The mesh is an engine object and goes through DestroyObjectInstance; the entry itself is plain
// memory.
void DestroyEntry(TextMeshCacheEntry* entry)
{
    if (entry->mesh != nullptr)
        DestroyObjectInstance(entry->mesh);
    delete entry;
}

bool Matches(const TextMeshCacheEntry& e, int32_t font, int32_t anchor, int32_t alignment, bool richText,
             bool pixelCorrect, ColorRGBA32 color, int32_t size, float wrapWidth, float tabSize,
             float lineSpacing, float pixelScale, int32_t style, const uint16_t* text, int32_t length)
{
    // Anchor 9 accepts an entry of any anchor and alignment. The length must be compared before
    // the text, because std::equal reads as many units from text as the entry holds.
    return e.font == font && (anchor == 9 || (e.anchor == anchor && e.alignment == alignment)) &&
           e.wrapWidth == wrapWidth && e.tabSize == tabSize && e.lineSpacing == lineSpacing &&
           int32_t(e.text.size()) == length && std::equal(e.text.begin(), e.text.end(), text) &&
           e.size == size && e.pixelScale == pixelScale && e.style == style && e.richText == richText &&
           e.pixelCorrect == pixelCorrect && e.color == color;
}

void FillTextMesh(TextMeshCacheEntry& entry, const TextMeshGenerator& generator,
                  const dynamic_array<UIVertex>& vertices)
{
    if (entry.mesh == nullptr)
    {
        entry.mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        if (entry.mesh == nullptr)
            return;
        entry.mesh->Reset();
        entry.mesh->AfterLoad(0);
        entry.mesh->SetHideFlags(kTextMeshHideFlags);
    }
    else
        entry.mesh->Clear(true);
    const uint32_t count = uint32_t(std::min<size_t>(vertices.size(), kMaxTextMeshVertices));
    // The generator's vertices hold all channels together while the mesh takes one array per
    // channel, so position, colour and the first UV set are copied apart.
    dynamic_array<Vector3f> positions(count, Vector3f(), kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(count, ColorRGBA32(), kMemTempAlloc);
    dynamic_array<Vector2f> uvs(count, Vector2f(), kMemTempAlloc);
    for (uint32_t k = 0; k < count; ++k)
    {
        positions[k] = vertices[k].position;
        colors[k] = vertices[k].color;
        uvs[k] = vertices[k].uv0;
    }
    Mesh& mesh = *entry.mesh;
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors32(colors.data(), count);
    // Passed as a flat run of floats, two per vertex, which relies on Vector2f being exactly two
    // packed floats.
    mesh.SetUVs(0, &uvs.data()->x, 2, count);
    // One submesh per material. A material without indices keeps its empty submesh, so that
    // submesh m still belongs to material m.
    mesh.SetSubMeshCount(uint32_t(generator.GetMaterialCount()), false);
    for (int32_t m = 0; m < generator.GetMaterialCount(); ++m)
    {
        const dynamic_array<uint16_t>& indices = generator.GetIndices(m);
        if (!indices.empty())
            mesh.SetIndices(indices.data(), uint32_t(indices.size()), uint32_t(m), kTopologyTriangles,
                            Mesh::kIndices16Bit);
    }
    mesh.RecalculateBounds();
}

void BuildTextMeshCacheEntry(TextMeshCacheEntry& entry, Font& font)
{
    const int32_t length = int32_t(entry.text.size());
    // Four vertices per UTF-16 unit and four more: a text of 10 units gets 44.
    dynamic_array<UIVertex> vertices(size_t(length) * 4 + 4, UIVertex::Default(), kMemTempAlloc);
    TextMeshSettings settings;
    settings.color = entry.color;
    settings.size = entry.size;
    settings.extentsX = entry.wrapWidth;
    settings.extentsY = FLT_MAX;
    settings.richText = entry.richText;
    settings.style = entry.style;
    settings.lineSpacing = entry.lineSpacing;
    settings.pixelScale = entry.pixelScale;
    settings.alignment = entry.alignment;
    // The layout takes whole tab sizes, so 4.7 is laid out as 4, while the cache key keeps the
    // fraction.
    settings.tabSize = TruncateToInt(entry.tabSize);
    settings.pixelCorrect = entry.pixelCorrect;
    TextMeshGenerator generator(entry.text.data(), length, font, settings, vertices);
    generator.Prepare();
    generator.Generate();
    // Copied out because the generator lives no longer than this call; placement and cursor
    // queries work from these copies.
    entry.bounds = generator.GetBounds();
    entry.characterPositions = generator.GetCharacterPositions();
    FillTextMesh(entry, generator, vertices);
}
} // namespace

// Brings the request into a normal form, looks for an entry with that key and builds one on a
// miss. The normal form has to come first, as it is what entries are stored under. The returned
// entry belongs to the cache and is gone once AgeTextMeshCache or ClearTextMeshCache removes it;
// null means that not even the default font was found.
TextMeshCacheEntry* GetTextMesh(const uint16_t* text, int32_t length, Font* font, int32_t anchor,
                                int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                int32_t size, float wrapWidth, float tabSize, float lineSpacing,
                                float pixelScale, int32_t style)
{
    if (font == nullptr)
        font = DefaultFont();
    if (font == nullptr)
        return nullptr;
    length = std::max(length, 0);
    bool overrideAsked = false;
    if (font->IsDynamic())
        size = std::min(size, Font::kMaxDynamicSize);
    else
    {
        // A font that is not dynamic has one size and style, so overrides are zeroed and such
        // requests share an entry. The warning waits until the search has missed, so it is not
        // repeated while the entry is found.
        overrideAsked = size != 0 || style != 0;
        size = 0;
        style = 0;
    }
    // Alignment 3 takes the anchor's column: anchor 5 gives 2, the right one. Anchors outside 0 to
    // 8 give the left.
    if (alignment == 3)
        alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int32_t fontID = font->GetInstanceID();
    const int32_t frame = CurrentFrame();
    for (TextMeshCacheEntry* entry : Cache())
        if (Matches(*entry, fontID, anchor, alignment, richText, pixelCorrect, color, size, wrapWidth,
                    tabSize, lineSpacing, pixelScale, style, text, length))
        {
            // A hit renews the entry's age, so text drawn each frame stays cached.
            entry->lastUsed = frame;
            return entry;
        }
    if (overrideAsked)
        ORVEL_LOG_WARNING("Font size and style overrides are only supported for dynamic fonts.");
    auto* entry = new TextMeshCacheEntry();
    entry->font = fontID;
    entry->anchor = anchor == 9 ? 0 : anchor;
    entry->pixelCorrect = pixelCorrect;
    entry->wrapWidth = wrapWidth;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->size = size;
    entry->pixelScale = pixelScale;
    entry->style = style;
    entry->color = color;
    entry->text.assign(text, text + length);
    // The font may have gone since the compare (a rebuild notice can destroy it): the default
    // font draws the entry, which stays keyed as asked.
    Font* buildFont = ResolveFont(fontID);
    if (buildFont == nullptr)
        buildFont = DefaultFont();
    if (buildFont != nullptr)
        BuildTextMeshCacheEntry(*entry, *buildFont);
    else
        entry->characterPositions.assign(size_t(length) + 1, Vector2f());
    entry->lastUsed = frame;
    // Listed only once it is built, so a clearing of the cache during the build cannot delete the
    // entry being filled.
    Cache().push_back(entry);
    return entry;
}

Vector2f GetTextMeshPlacement(const TextMeshCacheEntry& entry, const Rectf& rect)
{
    if (entry.anchor < 0 || entry.anchor > 8)
        return Vector2f();
    const int32_t column = entry.anchor % 3;
    const int32_t row = entry.anchor / 3;
    float x = column == 0 ? rect.x : (column == 1 ? rect.x + rect.width / 2.0f : rect.x + rect.width);
    // The rows use the laid-out height while the columns ignore the text's width. In a rectangle
    // at y 10 of height 50, a text 20 high goes to 25 in the middle row and to 40 in the lower
    // one.
    float y = row == 0 ? rect.y
                       : (row == 1 ? rect.y + (rect.height - entry.bounds.height) / 2.0f
                                   : rect.y + rect.height - entry.bounds.height);
    if (entry.pixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f GetTextMeshCursorPosition(const TextMeshCacheEntry& entry, const Rectf& rect, int32_t index)
{
    if (entry.characterPositions.empty())
        return GetTextMeshPlacement(entry, rect);
    // The text's size is itself a valid index: the cursor behind the last character.
    int32_t i = std::clamp(index, 0, int32_t(entry.text.size()));
    // Holds from index 16383 on, where 16383 * 4 + 4 is 65536. The clamp after it then keeps the
    // index within the positions that exist.
    if (int64_t(i) * 4 + 4 > 65535)
        i = TextMeshGenerator::kMaxCharacters;
    i = std::min(i, int32_t(entry.characterPositions.size()) - 1);
    const Vector2f offset = GetTextMeshPlacement(entry, rect);
    const Vector2f& p = entry.characterPositions[size_t(i)];
    return Vector2f(p.x + offset.x, p.y + offset.y);
}

// Binary search over the character positions, which therefore must run line by line downward and
// from left to right within a line. The point is first moved into the layout's own coordinates by
// taking off the placement.
int32_t GetTextMeshCursorIndex(const TextMeshCacheEntry& entry, const Rectf& rect, const Vector2f& point)
{
    const std::vector<Vector2f>& positions = entry.characterPositions;
    const int32_t count = int32_t(positions.size());
    Font* font = ResolveFont(entry.font);
    if (font == nullptr)
        font = DefaultFont();
    float lh = 0.0f;
    if (font != nullptr)
    {
        // The font's line spacing scaled to the entry's size: a spacing of 18 at font size 16
        // becomes 36 at size 32. Size 0 keeps the font's own spacing.
        lh = entry.size != 0 && font->m_FontSize != 0 ? float(std::min(entry.size, Font::kMaxDynamicSize)) *
                                                            font->m_LineSpacing / float(font->m_FontSize)
                                                      : font->m_LineSpacing;
        if (entry.pixelCorrect)
            lh = std::floor(lh + 0.5f);
    }
    const Vector2f o = GetTextMeshPlacement(entry, rect);
    const float dx = point.x - o.x;
    const float dy = point.y - o.y;
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        const float y = positions[size_t(mid)].y;
        // The line ends above the point. With a line at 0 and a height of 20, a point at 20
        // already belongs to the next line.
        if (y <= dy - lh)
        {
            lo = mid + 1;
            continue;
        }
        if (dy < y)
        {
            hi = mid - 1;
            continue;
        }
        const int32_t next = mid + 1 < count ? mid + 1 : mid;
        // The border between two cursor places is halfway: with characters at 10 and 20, points up
        // to 15 go to the first. At a line's end the border is pushed far out, so points to the
        // right of the line stay on it.
        const float right = positions[size_t(next)].y == y
                                ? (positions[size_t(mid)].x + positions[size_t(next)].x) / 2.0f
                                : 10000.0f;
        if (dx > right)
        {
            lo = mid + 1;
            continue;
        }
        const int32_t previous = mid > 0 ? mid - 1 : 0;
        // Likewise at the start of a line: points to its left give its first character.
        const float left = positions[size_t(previous)].y == y
                               ? (positions[size_t(mid)].x + positions[size_t(previous)].x) / 2.0f
                               : -10000.0f;
        if (dx < left)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    // The search ran out, so hi is the last position before the point. It is -1 for a point above
    // the first line or for no positions at all, and 0 is returned then.
    return std::max(hi, 0);
}

size_t GetTextMeshCacheSize()
{
    return Cache().size();
}

void ForgetDefaultTextFont()
{
    // Makes DefaultFont ask the built-in resources again on its next use; entries already built
    // stay.
    s_DefaultFont = 0;
}
} // namespace TextRenderingPrivate

void AgeTextMeshCache()
{
    using namespace TextRenderingPrivate;
    std::vector<TextMeshCacheEntry*>& entries = Cache();
    const int32_t frame = CurrentFrame();
    // Runs from the back so that erasing does not shift entries still to be visited. An entry last
    // used in frame 10 survives frame 15 and goes in frame 16.
    for (size_t k = entries.size(); k-- > 0;)
        if (frame - entries[k]->lastUsed > kMaxAge)
        {
            DestroyEntry(entries[k]);
            entries.erase(entries.begin() + std::ptrdiff_t(k));
        }
}

// Frees all entries with their meshes, so pointers obtained from GetTextMesh must not be used
// after this call.
void ClearTextMeshCache()
{
    using namespace TextRenderingPrivate;
    std::vector<TextMeshCacheEntry*>& entries = Cache();
    while (!entries.empty())
    {
        DestroyEntry(entries.back());
        entries.pop_back();
    }
}
