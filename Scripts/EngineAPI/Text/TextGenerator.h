#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Text/Font.h"

#include <cstddef>

// Text layout for scripts: a TextGenerator lays a string out in a font into
// canvas vertices, per-character cursors and per-line records, and keeps the
// last layout, so asking again with the same text and settings costs no
// native call. Each generator owns a native results record from its
// construction to Dispose (or its finalizer); calls on a disposed generator
// raise NullReferenceException "GetRef".
namespace OrvelEngine
{
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// One canvas vertex: 60 bytes, the layout of the native text layout's vertices.
struct UIVertex
{
    Vector3 position{};
    Vector3 normal{};
    Color32 color{};
    Vector2 uv0{};
    Vector2 uv1{};
    Vector4 tangent{};

    // Position 0, normal (0, 0, -1), white, uv 0, tangent (1, 0, 0, -1).
    static UIVertex simpleVert();
};
static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, color) == 24 && offsetof(UIVertex, tangent) == 44);
void ReflectUIVertex(calvex::ClassBuilder<UIVertex>& r);

struct UICharInfo
{
    Vector2 cursorPos{};
    float charWidth = 0.0f;
};
static_assert(sizeof(UICharInfo) == 12);
void ReflectUICharInfo(calvex::ClassBuilder<UICharInfo>& r);

struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
    float topY = 0.0f;
};
static_assert(sizeof(UILineInfo) == 12);
void ReflectUILineInfo(calvex::ClassBuilder<UILineInfo>& r);

// What one layout asks for (96 bytes; the offsets are those the engine UI code relies on).
struct TextGeneratorSettings
{
    calvex::Ref<Font> font;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fontSize = 0;
    float lineSpacing = 1.0f;
    bool richText = false;
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    bool updateBounds = false;
    int32_t verticalOverflow = 0;   // 1 lets text pass the height
    int32_t horizontalOverflow = 0; // 1 lets lines pass the width (no wrapping)
    Vector2 generationExtents{};
    Vector2 pivot{};
    bool generateOutOfBounds = false;

    // Every field but generateOutOfBounds; floats approximately, the fonts as engine objects.
    bool Equals(const TextGeneratorSettings& other) const;
};
static_assert(sizeof(TextGeneratorSettings) == 96);
void ReflectTextGeneratorSettings(calvex::ClassBuilder<TextGeneratorSettings>& r);
static_assert(offsetof(TextGeneratorSettings, color) == 8 &&
              offsetof(TextGeneratorSettings, fontSize) == 24 &&
              offsetof(TextGeneratorSettings, lineSpacing) == 28 &&
              offsetof(TextGeneratorSettings, richText) == 32 &&
              offsetof(TextGeneratorSettings, scaleFactor) == 36 &&
              offsetof(TextGeneratorSettings, fontStyle) == 40 &&
              offsetof(TextGeneratorSettings, textAnchor) == 44 &&
              offsetof(TextGeneratorSettings, alignByGeometry) == 48 &&
              offsetof(TextGeneratorSettings, resizeTextForBestFit) == 49 &&
              offsetof(TextGeneratorSettings, resizeTextMinSize) == 52 &&
              offsetof(TextGeneratorSettings, resizeTextMaxSize) == 56 &&
              offsetof(TextGeneratorSettings, updateBounds) == 60 &&
              offsetof(TextGeneratorSettings, verticalOverflow) == 64 &&
              offsetof(TextGeneratorSettings, horizontalOverflow) == 68 &&
              offsetof(TextGeneratorSettings, generationExtents) == 72 &&
              offsetof(TextGeneratorSettings, pivot) == 80 &&
              offsetof(TextGeneratorSettings, generateOutOfBounds) == 88);

class TextGenerator : public calvex::MObject
{
    CALVEX_CLASS(TextGenerator, calvex::MObject);

public:
    void Ctor();
    void Ctor(int32_t initialCapacity);
    void Finalize();
    void Dispose();
    // The next Populate lays out again, even with equal text and settings.
    void Invalidate();

    bool Populate(calvex::Ref<calvex::String> text, const TextGeneratorSettings& settings);
    float GetPreferredWidth(calvex::Ref<calvex::String> text, const TextGeneratorSettings& settings);
    float GetPreferredHeight(calvex::Ref<calvex::String> text, const TextGeneratorSettings& settings);

    // The last layout's records, filled once per layout.
    calvex::Ref<calvex::List<UIVertex>> get_verts();
    calvex::Ref<calvex::List<UICharInfo>> get_characters();
    calvex::Ref<calvex::List<UILineInfo>> get_lines();
    // The same into a caller's list, every call; a null list raises ArgumentException.
    void GetVertices(calvex::Ref<calvex::List<UIVertex>> vertices);
    void GetCharacters(calvex::Ref<calvex::List<UICharInfo>> characters);
    void GetLines(calvex::Ref<calvex::List<UILineInfo>> lines);
    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_lineCount();
    int32_t GetVisibleCharacterCount();

    void* m_Ptr = nullptr; // the native results record
    calvex::Ref<calvex::String> m_LastString;
    TextGeneratorSettings m_LastSettings;
    bool m_HasGenerated = false;
    bool m_LastValid = false;
    calvex::Ref<calvex::List<UIVertex>> m_Verts;
    calvex::Ref<calvex::List<UICharInfo>> m_Characters;
    calvex::Ref<calvex::List<UILineInfo>> m_Lines;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;

private:
    bool PopulateAlways(calvex::Ref<calvex::String> text, const TextGeneratorSettings& settings);
    TextGeneratorSettings ValidatedSettings(const TextGeneratorSettings& settings) const;
};
} // namespace OrvelEngine
