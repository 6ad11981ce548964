// The internal calls of the managed Font and TextGenerator.
#include "Platform/Calvex/List.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/TextRecords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/TextScriptingClasses.h"

#include <cstring>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextGeneratorResults;

namespace
{

// The common entry of the Font functions: it throws when the wrapper has no native font, so the
// callers use the result without a test.
Font* FontOf(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Font>(self);
}

ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    // The font refers to its default material by instance ID, which is resolved again on each
    // call. A material that no longer exists therefore gives null and not a stale pointer.
    Object* material = DereferenceInstanceID(FontOf(self)->m_DefaultMaterial.GetInstanceID());
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

// The argument is a single UTF-16 unit, so a character that needs a surrogate pair cannot be asked
// about in one call.
bool HasCharacter(ScriptingObjectPtr self, char16_t c)
{
    return FontOf(self)->HasCharacter(c);
}

ScriptingArrayPtr GetFontNames(ScriptingObjectPtr self)
{
    const std::vector<String>& names = FontOf(self)->m_FontNames;
    // The elements are references, hence the pointer size. A font without names gives an array of
    // length 0.
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().string,
                                                sizeof(ScriptingObjectPtr), int64_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayElementRef(array, uint32_t(i), NewScriptingString(names[i].c_str()));
    return array;
}

void RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size,
                                int32_t style)
{
    Font* font = FontOf(self);
    // A static font has all its characters: nothing to convert or request.
    if (!font->IsDynamic())
        return;
    // The script string is turned into UTF-8 and then into UTF-16. The buffer is local, so the
    // pointer passed to the font is valid only during the request.
    const UTF16String text(ScriptingStringArg(characters).ToUtf8().c_str());
    font->RequestCharactersInTexture(text.GetData(), text.GetLength(), size, style);
}

bool GetCharacterInfo(ScriptingObjectPtr self, char16_t c, OrvelEngine::CharacterInfo* info, int32_t size,
                      int32_t style)
{
    Font* font = FontOf(self);
    // Read per character of a text: one lookup where no override is logged; an override keeps its
    // three lookups, each logging it.
    if (font->LooksUpWithoutOverride(size, style))
    {
        // This one record supplies the rectangles, the flip flag and the advance, which the path
        // below collects through separate calls.
        const TextRenderingPrivate::CharacterInfo* found = font->FindCharacterInTexture(c, size, style);
        // On false, info is left untouched, here and in the path below, so a script must not read
        // it then.
        if (found == nullptr)
            return false;
        info->index = int32_t(c);
        info->size = size;
        info->style = style;
        info->m_Vert = OrvelEngine::Rect{found->vert.x, found->vert.y, found->vert.width, found->vert.height};
        info->m_UV = OrvelEngine::Rect{found->uv.x, found->uv.y, found->uv.width, found->uv.height};
        info->m_Flipped = found->flipped;
        // The stored advance is scaled by the font's tracking: 10 with a tracking of 1.5 gives 15.
        // The other path takes its width from GetCharacterAdvance, and the two have to agree, or
        // the width would depend on which path was taken.
        info->m_Width = found->advance * font->m_Tracking;
        return true;
    }
    // Tested before anything is written, so a character missing from the texture leaves info as it
    // was.
    if (!font->HasCharacterInTexture(c, size, style))
        return false;
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterInfo(c, size, style, vert, uv, flipped);
    info->index = int32_t(c);
    info->size = size;
    info->style = style;
    info->m_Vert = OrvelEngine::Rect{vert.x, vert.y, vert.width, vert.height};
    info->m_UV = OrvelEngine::Rect{uv.x, uv.y, uv.width, uv.height};
    info->m_Flipped = flipped;
    info->m_Width = font->GetCharacterAdvance(c, size, style);
    return true;
}

bool GetDynamic(ScriptingObjectPtr self)
{
    return FontOf(self)->IsDynamic();
}

int32_t GetFontSize(ScriptingObjectPtr self)
{
    return FontOf(self)->m_FontSize;
}

// Returns a reference to the pointer-sized slot right behind the managed object's header, where a
// TextGenerator keeps its native results. The managed class must therefore have that field first;
// moving it would make Init and Dispose write over something else.
TextGeneratorResults*& ResultsField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<TextGeneratorResults**>(reinterpret_cast<uint8_t*>(self) +
                                                     calvex::kObjectHeaderSize);
}

void Init(ScriptingObjectPtr self)
{
    // The managed object owns these results from now on, until Dispose deletes them. The functions
    // below fetch them through a handle, so Init has to run before they are used.
    ResultsField(self) = new TextGeneratorResults();
}

// Clears the field first, so a second dispose (the finalizer's) frees nothing.
void Dispose(ScriptingObjectPtr self)
{
    // The field is reached directly here, without the throwing lookup, so a null object has to be
    // turned away first.
    if (self == nullptr)
        return;
    TextGeneratorResults* results = ResultsField(self);
    ResultsField(self) = nullptr;
    // Deleting null does nothing, which covers a generator that was already disposed.
    delete results;
}

bool Populate(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font,
              OrvelEngine::Color* color, int32_t fontSize, float scaleFactor, float lineSpacing,
              int32_t style, bool richText, bool bestFit, int32_t minSize, int32_t maxSize,
              int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, int32_t anchor,
              float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
              bool alignByGeometry)
{
    // Resolved first, so a generator without native results throws before any text is converted.
    TextGeneratorResults* results = GetHandleOrThrow<TextGeneratorResults>(self);
    // Kept in a named local because the generator is given a bare pointer into it below.
    const String utf8 = ScriptingStringArg(text).ToUtf8();
    // A null or destroyed font raises nothing here; it goes on to the generator as null.
    Font* native = font != nullptr ? static_cast<Font*>(GetCachedPtrFromScriptingObject(font)) : nullptr;
    // The arguments are gathered into one settings object, some under longer names, such as style
    // as fontStyle and bestFit as resizeTextForBestFit.
    TextRenderingPrivate::TextGeneratorSettings settings;
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.resizeTextForBestFit = bestFit;
    settings.resizeTextMinSize = minSize;
    settings.resizeTextMaxSize = maxSize;
    // Vertical comes before horizontal in the parameter list. Both are integers, so swapping them
    // would still compile.
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.textAnchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    settings.alignByGeometry = alignByGeometry;
    const ColorRGBAf tint(color->r, color->g, color->b, color->a);
    TextRenderingPrivate::PopulateTextGenerator(*results, utf8.c_str(), native, tint, settings);
    // The same flag decides whether GetVertexCount and GetLineCount report anything.
    return results->valid;
}

void GetRectExtents(ScriptingObjectPtr self, OrvelEngine::Rect* out)
{
    // The results hold just a width and a height, so the rectangle starts at 0, 0.
    const TextGeneratorResults* results = GetHandleOrThrow<TextGeneratorResults>(self);
    *out = OrvelEngine::Rect{0.0f, 0.0f, results->width, results->height};
}

int32_t GetVertexCount(ScriptingObjectPtr self)
{
    const TextGeneratorResults* results = GetHandleOrThrow<TextGeneratorResults>(self);
    // Results that are not valid count as 0 vertices, whatever number is stored; GetLineCount
    // follows the same rule.
    return results->valid ? results->vertexCount : 0;
}

int32_t GetLineCount(ScriptingObjectPtr self)
{
    const TextGeneratorResults* results = GetHandleOrThrow<TextGeneratorResults>(self);
    return results->valid ? int32_t(results->lines.size()) : 0;
}

// The records into a script list: its backing array kept when long enough, else replaced.
void CopyIntoList(ScriptingObjectPtr list, const void* records, size_t count, int32_t elementSize,
                  ScriptingClassPtr elementClass)
{
    // The list's own fields are written directly, which avoids a managed call per record. The list
    // must then be left as its own methods would leave it: array, size and version all up to date.
    auto* items = static_cast<calvex::ListBase*>(list);
    // With room for 8 and 5 records the array is kept, and slots 5 to 7 keep their old contents
    // behind the new size. With 12 records a new array of exactly 12 replaces it. A list without
    // an array gets one even for 0 records.
    if (items->Items() == nullptr || int64_t(items->Items()->Length()) < int64_t(count))
        items->_items =
            calvex::Ref<calvex::ArrayBase>(NewScriptingArray(elementClass, elementSize, int64_t(count)));
    // The records are copied as raw bytes, so the native record must have the same layout as the
    // managed struct. The test avoids a copy from an empty source, whose pointer may be null.
    if (count != 0)
        std::memcpy(items->Items()->Data(), records, count * size_t(elementSize));
    items->_size = int32_t(count);
    // A managed list's enumerators compare this number, so raising it makes a loop that is running
    // over the list fail instead of reading replaced records.
    ++items->_version;
}

// Shared body of the three list getters: one member pointer picks the native records, the other
// the managed element class. T is deduced from the first, but the compiler cannot check that the
// class belongs to T, so each caller has to pair them correctly.
template <class T>
void CopyRecords(ScriptingObjectPtr self, ScriptingObjectPtr list,
                 dynamic_array<T> TextGeneratorResults::*field,
                 ScriptingClassPtr TextScriptingClasses::*elementClass)
{
    // The list is tested before the generator, so a null list is reported even when the generator
    // has no results.
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const TextGeneratorResults* results = GetHandleOrThrow<TextGeneratorResults>(self);
    const dynamic_array<T>& records = results->*field;
    CopyIntoList(list, records.data(), records.size(), int32_t(sizeof(T)),
                 GetTextScriptingClasses().*elementClass);
}

void GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyRecords(self, list, &TextGeneratorResults::vertices, &TextScriptingClasses::uiVertex);
}

void GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyRecords(self, list, &TextGeneratorResults::characters, &TextScriptingClasses::uiCharInfo);
}

void GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyRecords(self, list, &TextGeneratorResults::lines, &TextScriptingClasses::uiLineInfo);
}

// The scripts hear of a rebuilt font texture through the managed Font's static notice.
void NotifyScriptsOfRebuild(Font& font)
{
    // Fonts live on after the engine's scripting has stopped (and in tools
    // without it), where no script can hear and the font has no wrapper.
    if (GetMonoManagerIfExists() == nullptr)
        return;
    const ScriptingMethodPtr method = GetTextScriptingClasses().invokeTextureRebuilt;
    // Without the managed method the notice is dropped quietly. The font goes along as the
    // argument, so a script can tell which one was rebuilt.
    if (method)
        InvokeScriptingMethodWithObject(method, &font);
}
} // namespace

void RegisterTextBindings()
{
    RegisterBinding("OrvelEngine.Font::get_material", &GetMaterial);
    RegisterBinding("OrvelEngine.Font::HasCharacter", &HasCharacter);
    RegisterBinding("OrvelEngine.Font::get_fontNames", &GetFontNames);
    RegisterBinding("OrvelEngine.Font::RequestCharactersInTexture", &RequestCharactersInTexture);
    RegisterBinding("OrvelEngine.Font::GetCharacterInfo", &GetCharacterInfo);
    RegisterBinding("OrvelEngine.Font::get_dynamic", &GetDynamic);
    RegisterBinding("OrvelEngine.Font::get_fontSize", &GetFontSize);
    // The TextGenerator entries start here; self is now the managed generator whose first field
    // holds the results, no longer a Font.
    RegisterBinding("OrvelEngine.TextGenerator::Init", &Init);
    RegisterBinding("OrvelEngine.TextGenerator::Dispose_cpp", &Dispose);
    RegisterBinding("OrvelEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
    RegisterBinding("OrvelEngine.TextGenerator::INTERNAL_get_rectExtents", &GetRectExtents);
    RegisterBinding("OrvelEngine.TextGenerator::get_vertexCount", &GetVertexCount);
    RegisterBinding("OrvelEngine.TextGenerator::GetVerticesInternal", &GetVerticesInternal);
    RegisterBinding("OrvelEngine.TextGenerator::GetCharactersInternal", &GetCharactersInternal);
    RegisterBinding("OrvelEngine.TextGenerator::get_lineCount", &GetLineCount);
    RegisterBinding("OrvelEngine.TextGenerator::GetLinesInternal", &GetLinesInternal);
    // Not a binding but the opposite direction: the native text code is given a function to call
    // when a font texture is rebuilt. Without this line scripts would not be told through
    // NotifyScriptsOfRebuild.
    TextRenderingPrivate::SetTextureRebuiltHandler(&NotifyScriptsOfRebuild);
}
