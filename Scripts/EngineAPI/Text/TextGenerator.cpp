/*
 * Lays out text for scripts through the engine and fetches the results only when asked. Populate
 * compares the text and settings with the last request and, on a difference, PopulateAlways
 * records the new request, marks the record lists stale and runs the native layout on settings
 * that ValidatedSettings has adapted to the font. The list getters then refill their lists on
 * first use, while extents and counts are read from the engine at each call. Ctor must run first,
 * since it creates the lists and calls the native Init.
 */
#include "Scripts/EngineAPI/Text/TextGenerator.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

#include <algorithm>

using calvex::List;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;

#define GENERATOR_CALL "OrvelEngine.TextGenerator::"

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_Init{GENERATOR_CALL "Init()"};
InternalCall<void(MObject*)> s_Dispose{GENERATOR_CALL "Dispose_cpp()"};
// The parameter types follow the signature text one by one, with Color& as a pointer and the enums
// as int32_t. Several neighbours share a type, so a changed order here would still compile but
// hand the engine the wrong values.
InternalCall<bool(MObject*, String*, MObject*, Color*, int32_t, float, float, int32_t, bool, bool, int32_t,
                  int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float, bool, bool)>
    s_Populate{
        GENERATOR_CALL
        "INTERNAL_CALL_Populate_Internal_cpp(OrvelEngine.TextGenerator,System.String,OrvelEngine.Font,"
        "OrvelEngine.Color&,System.Int32,System.Single,System.Single,OrvelEngine.FontStyle,System.Boolean,"
        "System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
        "OrvelEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean,"
        "System.Boolean)"};
InternalCall<void(MObject*, MObject*)> s_GetVertices{GENERATOR_CALL "GetVerticesInternal(System.Object)"};
InternalCall<void(MObject*, MObject*)> s_GetCharacters{GENERATOR_CALL "GetCharactersInternal(System.Object)"};
InternalCall<void(MObject*, MObject*)> s_GetLines{GENERATOR_CALL "GetLinesInternal(System.Object)"};
InternalCall<void(MObject*, Rect*)> s_GetRectExtents{GENERATOR_CALL
                                                     "INTERNAL_get_rectExtents(OrvelEngine.Rect&)"};
InternalCall<int32_t(MObject*)> s_GetVertexCount{GENERATOR_CALL "get_vertexCount()"};
InternalCall<int32_t(MObject*)> s_GetLineCount{GENERATOR_CALL "get_lineCount()"};

constexpr int32_t kDefaultCapacity = 50;

// Puts an array of the wanted capacity straight into the list's _items, so filling up to that many
// records needs no growth; the list's element count is left as New set it.
template <class T> Ref<List<T>> NewList(int32_t capacity)
{
    Ref<List<T>> list = List<T>::New();
    list->_items = calvex::Array<T>::New(capacity);
    return list;
}

bool Near(const Vector2& a, const Vector2& b)
{
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}
} // namespace

UIVertex UIVertex::simpleVert()
{
    // The member initializers have already zeroed the position and both uv sets, so only the
    // nonzero attributes are assigned.
    UIVertex v;
    v.normal = Vector3{0.0f, 0.0f, -1.0f};
    v.color = Color32{255, 255, 255, 255};
    v.tangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    return v;
}

void ReflectUIVertex(calvex::ClassBuilder<UIVertex>& r)
{
    r.Field("position", &UIVertex::position, calvex::FA::Public);
    r.Field("normal", &UIVertex::normal, calvex::FA::Public);
    r.Field("color", &UIVertex::color, calvex::FA::Public);
    r.Field("uv0", &UIVertex::uv0, calvex::FA::Public);
    r.Field("uv1", &UIVertex::uv1, calvex::FA::Public);
    r.Field("tangent", &UIVertex::tangent, calvex::FA::Public);
}

void ReflectUICharInfo(calvex::ClassBuilder<UICharInfo>& r)
{
    r.Field("cursorPos", &UICharInfo::cursorPos, calvex::FA::Public);
    r.Field("charWidth", &UICharInfo::charWidth, calvex::FA::Public);
}

void ReflectUILineInfo(calvex::ClassBuilder<UILineInfo>& r)
{
    r.Field("startCharIdx", &UILineInfo::startCharIdx, calvex::FA::Public);
    r.Field("height", &UILineInfo::height, calvex::FA::Public);
    r.Field("topY", &UILineInfo::topY, calvex::FA::Public);
}

void ReflectTextGeneratorSettings(calvex::ClassBuilder<TextGeneratorSettings>& r)
{
    using S = TextGeneratorSettings;
    r.Field("font", &S::font, calvex::FA::Public);
    r.Field("color", &S::color, calvex::FA::Public);
    r.Field("fontSize", &S::fontSize, calvex::FA::Public);
    r.Field("lineSpacing", &S::lineSpacing, calvex::FA::Public);
    r.Field("richText", &S::richText, calvex::FA::Public);
    r.Field("scaleFactor", &S::scaleFactor, calvex::FA::Public);
    r.Field("fontStyle", &S::fontStyle, calvex::FA::Public);
    r.Field("textAnchor", &S::textAnchor, calvex::FA::Public);
    r.Field("alignByGeometry", &S::alignByGeometry, calvex::FA::Public);
    r.Field("resizeTextForBestFit", &S::resizeTextForBestFit, calvex::FA::Public);
    r.Field("resizeTextMinSize", &S::resizeTextMinSize, calvex::FA::Public);
    r.Field("resizeTextMaxSize", &S::resizeTextMaxSize, calvex::FA::Public);
    r.Field("updateBounds", &S::updateBounds, calvex::FA::Public);
    r.Field("verticalOverflow", &S::verticalOverflow, calvex::FA::Public);
    r.Field("horizontalOverflow", &S::horizontalOverflow, calvex::FA::Public);
    r.Field("generationExtents", &S::generationExtents, calvex::FA::Public);
    r.Field("pivot", &S::pivot, calvex::FA::Public);
    r.Field("generateOutOfBounds", &S::generateOutOfBounds, calvex::FA::Public);
}

bool TextGeneratorSettings::Equals(const TextGeneratorSettings& other) const
{
    // The && chain stops at the first difference, and the font comparison stands last, so it runs
    // only when everything before it matched. Integers, flags and enums must be equal exactly.
    return Mathf::Approximately(color.r, other.color.r) && Mathf::Approximately(color.g, other.color.g) &&
           Mathf::Approximately(color.b, other.color.b) && Mathf::Approximately(color.a, other.color.a) &&
           fontSize == other.fontSize && Mathf::Approximately(scaleFactor, other.scaleFactor) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle &&
           richText == other.richText && textAnchor == other.textAnchor &&
           alignByGeometry == other.alignByGeometry && resizeTextForBestFit == other.resizeTextForBestFit &&
           updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && Near(generationExtents, other.generationExtents) &&
           Near(pivot, other.pivot) && Object::CompareObjects(font, other.font);
}

void TextGenerator::Reflect(calvex::ClassBuilder<TextGenerator>& r)
{
    r.Native(&TextGenerator::m_Ptr);
    r.Field("m_LastString", &TextGenerator::m_LastString, calvex::FA::Private);
    r.Field("m_LastSettings", &TextGenerator::m_LastSettings, calvex::FA::Private);
    r.Field("m_HasGenerated", &TextGenerator::m_HasGenerated, calvex::FA::Private);
    r.Field("m_LastValid", &TextGenerator::m_LastValid, calvex::FA::Private);
    r.Field("m_Verts", &TextGenerator::m_Verts, calvex::FA::Private);
    r.Field("m_Characters", &TextGenerator::m_Characters, calvex::FA::Private);
    r.Field("m_Lines", &TextGenerator::m_Lines, calvex::FA::Private);
    r.Field("m_CachedVerts", &TextGenerator::m_CachedVerts, calvex::FA::Private);
    r.Field("m_CachedCharacters", &TextGenerator::m_CachedCharacters, calvex::FA::Private);
    r.Field("m_CachedLines", &TextGenerator::m_CachedLines, calvex::FA::Private);
    r.Method("Dispose", &TextGenerator::Dispose, Public);
    r.Finalizer(&TextGenerator::Finalize);
    r.Method("Invalidate", &TextGenerator::Invalidate, Public);
    r.Method("get_vertexCount", &TextGenerator::get_vertexCount, Public);
    r.Method("get_lineCount", &TextGenerator::get_lineCount, Public);
    r.Method("GetVisibleCharacterCount", &TextGenerator::GetVisibleCharacterCount, Public);
}

void TextGenerator::Ctor()
{
    Ctor(kDefaultCapacity);
}

void TextGenerator::Ctor(int32_t initialCapacity)
{
    // A negative capacity counts as 0. Each character takes a quad of four vertices, and there is
    // room for one extra character: the default 50 gives 204 vertices and 51 character records,
    // while 0 still gives 4 and 1. The 20 lines are independent of the argument.
    const int32_t n = initialCapacity < 0 ? 0 : initialCapacity;
    m_Verts = NewList<UIVertex>((n + 1) * 4);
    m_Characters = NewList<UICharInfo>(n + 1);
    m_Lines = NewList<UILineInfo>(20);
    s_Init(this);
}

void TextGenerator::Finalize()
{
    Dispose();
}

void TextGenerator::Dispose()
{
    s_Dispose(this);
}

void TextGenerator::Invalidate()
{
    // Only the reuse flag is cleared. The last text, the lists and their cached flags stay, so the
    // getters keep returning the former layout until the next Populate.
    m_HasGenerated = false;
}

bool TextGenerator::Populate(Ref<String> text, const TextGeneratorSettings& settings)
{
    // m_HasGenerated is tested first because before the first layout, or after Invalidate, the
    // remembered text and settings must not count as a match. On a match the earlier result is
    // returned, so a layout that failed reports false again without being retried.
    if (m_HasGenerated && calvex::StringEquals(text.Get(), m_LastString.Get()) &&
        settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(text, settings);
}

TextGeneratorSettings TextGenerator::ValidatedSettings(const TextGeneratorSettings& settings) const
{
    // Exists comes before get_dynamic, so a missing font is never queried; it takes the same path
    // as a font that is not dynamic.
    if (Object::Exists(settings.font) && settings.font->get_dynamic())
        return settings;
    // Changes go into a copy, so the caller's settings stay as they were. With a font that is not
    // dynamic, size 14 in bold becomes size 0 in normal style with one warning, and best fit adds
    // a second warning. The minimum and maximum sizes are left alone.
    TextGeneratorSettings valid = settings;
    if (valid.fontSize != 0 || valid.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(
            String::FromUtf16(u"Font size and style overrides are only supported for dynamic fonts."));
        valid.fontSize = 0;
        valid.fontStyle = FontStyle::Normal;
    }
    if (valid.resizeTextForBestFit)
    {
        Debug::LogWarning(String::FromUtf16(u"BestFit is only supported for dynamic fonts."));
        valid.resizeTextForBestFit = false;
    }
    return valid;
}

bool TextGenerator::PopulateAlways(Ref<String> text, const TextGeneratorSettings& settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    // The lists still hold the previous layout's records; clearing the flags makes each getter
    // fetch again on its next call.
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    // The settings are remembered as the caller gave them, not as validated. An equal request then
    // matches in Populate, and its warnings are not logged a second time.
    m_LastSettings = settings;
    TextGeneratorSettings s = ValidatedSettings(settings);
    // The arguments are positional: vertical overflow goes before horizontal, and out-of-bounds
    // generation before geometry alignment. The local copy s also provides the color whose address
    // is passed.
    m_LastValid =
        s_Populate(this, text.Get(), s.font.Get(), &s.color, s.fontSize, s.scaleFactor, s.lineSpacing,
                   int32_t(s.fontStyle), s.richText, s.resizeTextForBestFit, s.resizeTextMinSize,
                   s.resizeTextMaxSize, s.verticalOverflow, s.horizontalOverflow, s.updateBounds,
                   int32_t(s.textAnchor), s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y,
                   s.generateOutOfBounds, s.alignByGeometry);
    return m_LastValid;
}

float TextGenerator::GetPreferredWidth(Ref<String> text, const TextGeneratorSettings& settings)
{
    TextGeneratorSettings s = settings;
    // With both overflows at 1 lines are not wrapped and the height does not limit them, so the
    // measured width is that of the unwrapped text. The measurement goes through Populate and
    // becomes the last layout: the getters return its records until another Populate.
    s.horizontalOverflow = 1;
    s.verticalOverflow = 1;
    s.updateBounds = true;
    Populate(text, s);
    return get_rectExtents().width;
}

float TextGenerator::GetPreferredHeight(Ref<String> text, const TextGeneratorSettings& settings)
{
    TextGeneratorSettings s = settings;
    // Only the vertical limit is lifted. The caller's horizontal overflow stays, so when wrapping
    // is on, the extents' width decides the number of lines and thereby the height. This too
    // replaces the last layout.
    s.verticalOverflow = 1;
    s.updateBounds = true;
    Populate(text, s);
    return get_rectExtents().height;
}

Ref<List<UIVertex>> TextGenerator::get_verts()
{
    // One fetch serves all reads until the next layout. The same list object is returned and
    // refilled every time, so a caller who needs the records beyond the next layout should pass a
    // list of its own to GetVertices.
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        // Set after the fetch, so if GetVertices raises, the list stays marked stale and the next
        // call tries again.
        m_CachedVerts = true;
    }
    return m_Verts;
}

Ref<List<UICharInfo>> TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

Ref<List<UILineInfo>> TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

void TextGenerator::GetVertices(Ref<List<UIVertex>> vertices)
{
    s_GetVertices(this, vertices.Get());
}

void TextGenerator::GetCharacters(Ref<List<UICharInfo>> characters)
{
    s_GetCharacters(this, characters.Get());
}

void TextGenerator::GetLines(Ref<List<UILineInfo>> lines)
{
    s_GetLines(this, lines.Get());
}

Rect TextGenerator::get_rectExtents()
{
    Rect extents{};
    s_GetRectExtents(this, &extents);
    return extents;
}

int32_t TextGenerator::get_vertexCount()
{
    return s_GetVertexCount(this);
}

int32_t TextGenerator::get_lineCount()
{
    return s_GetLineCount(this);
}

int32_t TextGenerator::GetVisibleCharacterCount()
{
    // Answers 0 for null or empty text, or before any Populate, without asking the engine.
    if (m_LastString.IsNull() || m_LastString->Length() == 0)
        return 0;
    // One quad of the vertex count is not counted as a character: 24 vertices give (24 - 4) / 4 =
    // 5. With no vertices the result is -1, which the max raises to 0, and the min keeps the count
    // within the text's length, so 5 quads for a text of 3 give 3.
    const int32_t quads = (get_vertexCount() - 4) / 4;
    return std::min(m_LastString->Length(), std::max(0, quads));
}
} // namespace OrvelEngine
