/*
 * Draws GUI styles: a background, then an image and text, clipped through a small alpha texture.
 * DrawGUIStyleControl works out hover, active and focus from the display state and calls
 * DrawGUIStyle, which picks the style state and draws background before content; DoGUILabel takes
 * the same path with those flags off. Backgrounds and images go through DrawGUIClipTexture, text
 * through DrawGUITextMesh, and both rely on the clip rectangle set beforehand. Textures,
 * materials, the font and the skin are found or made on first use and remembered by instance ID.
 */
#include "Runtime/GUI/GUIStyleDrawing.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/IMGUIClassCache.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>
#include <cmath>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshCacheEntry;

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kShaderClassID = 48;

// Instance IDs instead of pointers: once an object is destroyed its ID no longer resolves, and the
// getters below then find or make a replacement instead of using a dangling pointer.
int32_t s_ClipTexture = 0;
int32_t s_ClipMaterial = 0;
int32_t s_ClipTextMaterial = 0;
int32_t s_DefaultFont = 0;
int32_t s_ScriptDefaultFont = 0;
int32_t s_DefaultSkin = 0;

StaticPropertyName s_MainTex("_MainTex");

// Numbered on first use, not at start-up: most programs never draw a GUI.
FastPropertyName ClipTextureName()
{
    static const FastPropertyName s_Name{PropertyNameToID("_GUIClipTexture")};
    return s_Name;
}

FastPropertyName ColorName()
{
    static const FastPropertyName s_Name{PropertyNameToID("_Color")};
    return s_Name;
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Returns the remembered texture or builds it. The ID is stored only at the very end, so after a
// failure the next call tries again.
Texture2D* GetClipTexture()
{
    if (Object* existing = DereferenceInstanceIDOfClass(s_ClipTexture, Texture2D::kClassID))
        return static_cast<Texture2D*>(existing);
    Texture2D* texture = CreateTexture2DObject();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->SetName("OrvelGUIClip");
    if (!texture->InitTexture(16, 16, kTexFormatAlpha8, 0, 1, 1))
        return nullptr;
    ColorRGBA32 pixels[16 * 16];
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            // Texels 1 to 14 in both directions are opaque, which is the 1/16 to 15/16 span that
            // CalculateGUIClipTextureMatrix maps a rectangle onto.
            const bool inner = x != 0 && x != 15 && y != 0 && y != 15;
            pixels[y * 16 + x] = inner ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        }
    texture->SetPixels32(0, pixels, 16 * 16);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply();
    s_ClipTexture = texture->GetInstanceID();
    return texture;
}

// The caller's static ID comes in by reference and is filled on success, so one function serves
// both clip materials. A missing shader or material leaves it unchanged and returns null.
Orvel::Material* GetBuiltinMaterial(int32_t& instanceID, const char* shaderName)
{
    if (Object* existing = DereferenceInstanceIDOfClass(instanceID, Orvel::Material::kClassID))
        return static_cast<Orvel::Material*>(existing);
    Shader* shader =
        static_cast<Shader*>(GetBuiltinResourceManager().GetResource(kShaderClassID, shaderName));
    if (shader == nullptr)
        return nullptr;
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, kBuiltinHideFlags);
    if (material == nullptr)
        return nullptr;
    instanceID = material->GetInstanceID();
    return material;
}

// The clip texture is made with the clip material and stays the global "_GUIClipTexture".
Orvel::Material* GetClipMaterial()
{
    Orvel::Material* material = GetBuiltinMaterial(s_ClipMaterial, "Internal-GUITextureClip.shader");
    // Set again on each call, so a clip texture that had to be rebuilt also replaces the old one
    // in the global properties.
    if (Texture2D* clip = GetClipTexture())
        GetGlobalPassContext().properties.SetTexture(ClipTextureName(), clip);
    return material;
}

Orvel::Material* GetClipTextMaterial()
{
    // Called for its side effect, the global clip texture; the material it returns is not needed
    // here.
    GetClipMaterial();
    return GetBuiltinMaterial(s_ClipTextMaterial, "Internal-GUITextureClipText.shader");
}

// Callback for ChooseGUIStyleState, whose context pointer is unused. A background counts only if
// its texture still resolves, not merely because an ID is set.
bool StateHasBackground(const GUIStyleState& state, const void*)
{
    return ResolveGUITexture(state.m_Background.instanceID) != nullptr;
}

bool Inside(const Rectf& rect, const Vector2f& point)
{
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y &&
           point.y < rect.y + rect.height;
}

} // namespace

Rectf IntersectGUIRects(const Rectf& a, const Rectf& b)
{
    // (0, 0, 10, 10) and (6, 4, 10, 10) give (6, 4, 4, 6). For rectangles that don't meet, x1 - x0
    // or y1 - y0 is negative and becomes 0, so callers can test for an empty result with a size of
    // zero.
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// One record shared by all callers: a reference kept from an earlier call sees whatever was filled
// in last.
GUIContentRecord& GetGUIContentRecord()
{
    static GUIContentRecord s_Record;
    return s_Record;
}

GUIContentRecord& GetPrefixLabelContentRecord()
{
    // A separate static from the one above, so filling in a prefix label leaves the main content
    // record untouched.
    static GUIContentRecord s_Record;
    return s_Record;
}

Texture* ResolveGUITexture(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return static_cast<Texture*>(DereferenceInstanceIDOfClass(instanceID, Texture::kClassID));
}

// Tries the remembered skin, then the built-in resource, then a new instance of the skin class.
// The last two remember their result, so later calls end at the first step while that object
// lives. Null when there is neither a built-in skin nor a skin class.
ScriptingObjectPtr GetDefaultGUISkin()
{
    // The remembered ID is taken only while it still names a skin.
    ScriptingClassPtr skinClass = GetIMGUIClassCache().guiSkin;
    // Any script object can have this native class, so the ID alone proves little; the managed
    // class is compared as well.
    if (Object* known = DereferenceInstanceIDOfClass(s_DefaultSkin, MonoBehaviour::kClassID))
        if (ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(known)->GetInstance();
            instance != nullptr && GetScriptingClassOfObject(instance) == skinClass)
            return instance;
    // Asked by ID: a default-resources file without the skin is not an error here.
    const int32_t builtin = GetBuiltinResourceManager().GetResourceInstanceID(MonoBehaviour::kClassID,
                                                                              "GameSkin/GameSkin.guiskin");
    Object* skin = builtin != 0 ? DereferenceInstanceIDOfClass(builtin, MonoBehaviour::kClassID) : nullptr;
    // A native object without a managed instance is of no use to callers, so it falls through to
    // making a new skin.
    if (skin != nullptr && static_cast<MonoBehaviour*>(skin)->GetInstance() != nullptr)
    {
        s_DefaultSkin = skin->GetInstanceID();
        return static_cast<MonoBehaviour*>(skin)->GetInstance();
    }
    if (skinClass == nullptr)
        return nullptr;
    ScriptingObjectPtr made = CreateScriptableObjectInstanceFromType(GetScriptingSystemTypeObject(skinClass));
    Object* native =
        DereferenceInstanceIDOfClass(GetInstanceIDFromScriptingObject(made), MonoBehaviour::kClassID);
    if (native == nullptr)
        return nullptr;
    native->SetHideFlags(kBuiltinHideFlags);
    native->SetName("GameSkin");
    s_DefaultSkin = native->GetInstanceID();
    return made;
}

void SetGUIScriptDefaultFont(int32_t instanceID)
{
    s_ScriptDefaultFont = instanceID;
}

Font* GetGUIStyleFont(const GUIStyle& style)
{
    // The style's own font wins, then the one set by scripts, then the remembered built-in font.
    // An ID that is set but no longer resolves to a font is passed over like 0.
    for (int32_t id : {style.m_Font.instanceID, s_ScriptDefaultFont, s_DefaultFont})
        if (id != 0)
            if (Object* font = DereferenceInstanceIDOfClass(id, Font::kClassID))
                return static_cast<Font*>(font);
    Object* font = GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf");
    if (font == nullptr)
    {
        ORVEL_LOG("Couldn't load default font or font material!");
        return nullptr;
    }
    // Remembered so that the loop above finds it next time and the resource manager is not asked
    // again while the font lives.
    s_DefaultFont = font->GetInstanceID();
    return static_cast<Font*>(font);
}

float GetGUIStyleLineHeight(const GUIStyle& style)
{
    const Font* font = GetGUIStyleFont(style);
    if (font == nullptr)
        return 0.0f;
    float spacing = font->m_LineSpacing;
    // Scales the font's spacing by the size ratio: spacing 18 at font size 16 becomes 36 for a
    // style size of 32. Style sizes above 500 count as 500. If either size is 0 the font's own
    // spacing is used, which also avoids dividing by zero.
    if (style.m_FontSize != 0 && font->m_FontSize != 0)
        spacing = spacing * float(std::min(style.m_FontSize, 500)) / float(font->m_FontSize);
    return spacing;
}

// Uses the normal state whatever state would be drawn, and does not halve alpha for a disabled GUI
// as the drawing code does.
ColorRGBAf GetGUIStyleMeasureColor(const GUIStyle& style, const DisplayGUIState& state)
{
    return Multiply(Multiply(style.m_States[GUIStyle::kNormal].m_TextColor, state.color), state.contentColor);
}

// Returns null when there is nothing to draw or measure: no text module, empty text, no font, or a
// word-wrapped style with image position 2. Callers have to check.
TextMeshCacheEntry* GetGUIStyleTextMesh(const GUIStyle& style, const Rectf& rect,
                                        const GUIContentRecord& content, const ColorRGBAf& color,
                                        float imageWidth)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr || content.text.empty())
        return nullptr;
    // Stays 0 when word wrap is off.
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == 2)
            return nullptr;
        wrapWidth = rect.width;
        // Only image position 0 takes the image's width from the text: a rectangle 200 wide with
        // an image of 32 wraps at 168.
        if (style.m_ImagePosition == 0 && imageWidth > 0.0f)
            wrapWidth -= imageWidth;
    }
    Font* font = GetGUIStyleFont(style);
    if (font == nullptr)
        return nullptr;
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    const float pixelScale = state != nullptr ? state->pixelsPerPoint : 1.0f;
    return text->GetTextMesh(content.text.data(), int32_t(content.text.size()), font, style.m_Alignment, 3,
                             style.m_RichText, true, ColorRGBA32::FromFloatColor(color), style.m_FontSize,
                             wrapWidth, 16.0f, 1.0f, pixelScale, style.m_FontStyle);
}

void DrawGUIClipTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left,
                        int32_t right, int32_t top, int32_t bottom)
{
    // Fetched ahead of the checks because this call also sets the global clip texture.
    Orvel::Material* material = GetClipMaterial();
    if (texture == nullptr || material == nullptr || !HasGfxDevice())
        return;
    DrawGUITexture(rect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, left, right, top, bottom,
                   ColorRGBA32::FromFloatColor(color), material);
}

void DrawGUITextMesh(const TextMeshCacheEntry& entry, Font* font, const Rectf& rect, const ColorRGBAf& color)
{
    // Does nothing without a material, mesh, font or device. The clip rectangle is not set here,
    // so the caller must have set it.
    Orvel::Material* material = GetClipTextMaterial();
    if (material == nullptr || entry.mesh == nullptr || font == nullptr || !HasGfxDevice())
        return;
    const Vector2f origin = TextRenderingPrivate::GetTextMeshPlacement(entry, rect);
    // The material is shared by all GUI text, so colour and font texture have to be set again for
    // each mesh before its passes are applied.
    material->SetColorProperty(ColorName(), color);
    material->SetTextureProperty(s_MainTex, static_cast<Texture*>(DereferenceInstanceIDOfClass(
                                                font->GetTexture(), Texture::kClassID)));
    GfxDevice& device = GetGfxDevice();
    // Created before the view matrix is replaced, so that the text's offset does not carry over
    // into later drawing.
    DeviceMatricesState saved(device);
    Matrix4x4f view;
    // The mesh comes from a cache, so it is placed through the view matrix and its vertices stay
    // unchanged.
    view.SetTranslate(Vector3f{origin.x, origin.y, 0.0f});
    device.SetViewMatrix(view);
    Shader* shader = material->GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    const int32_t passes = runtime->GetSubShader(subShader).GetPassCount();
    constexpr uint32_t kPositionColorUV =
        (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    // A pass that yields no channels is skipped and the remaining ones are still drawn.
    for (int32_t pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels =
                material->SetPassForSubShader(pass, GetGlobalPassContext(), subShader))
            DrawMeshWithChannels(*channels, *entry.mesh, kPositionColorUV);
}

int32_t ChooseGUIStyleStateToDraw(const GUIStyle& style, const DisplayGUIState& state, bool isHover,
                                  bool isActive, bool on, bool hasKeyboardFocus)
{
    return ChooseGUIStyleState(style, state.enabled != 0, isHover, isActive, on, hasKeyboardFocus,
                               &StateHasBackground, nullptr);
}

void DrawGUIStyleBackground(const GUIStyle& style, DisplayGUIState& state, const Rectf& box,
                            const GUIStyleState& chosen)
{
    // Set even when there is no background to draw: DrawGUIStyleContent, which runs next, draws
    // under this clip unless it narrows it itself.
    SetGUIClipRect(state.visibleRect);
    Texture* background = ResolveGUITexture(chosen.m_Background.instanceID);
    if (background == nullptr)
        return;
    ColorRGBAf tint = Multiply(state.color, state.backgroundColor);
    // A disabled GUI is drawn at half alpha: 0.8 becomes 0.4.
    if (state.enabled == 0)
        tint.a *= 0.5f;
    // Overflow enlarges only the drawn background; the content is laid out from the box itself.
    DrawGUIClipTexture(GrowRect(box, style.m_Overflow), background, tint, style.m_Border.m_Left,
                       style.m_Border.m_Right, style.m_Border.m_Top, style.m_Border.m_Bottom);
}

void DrawGUIStyleContent(const GUIStyle& style, DisplayGUIState& state, const Rectf& box,
                         const GUIContentRecord& content, const GUIStyleState& chosen)
{
    ColorRGBAf tint = Multiply(state.color, state.contentColor);
    ColorRGBAf textColor = Multiply(chosen.m_TextColor, tint);
    // The text colour was already derived from the undimmed tint, so each is halved once here.
    // Halving the tint before that product would dim the text twice.
    if (state.enabled == 0)
    {
        tint.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    const Rectf contentRect = ShrinkRect(box, style.m_Padding);
    // Image position 3 leaves out the image, and position 2, tested below, leaves out the text.
    Texture* image = style.m_ImagePosition != 3 ? ResolveGUITexture(content.image) : nullptr;
    const Vector2f imageSize =
        image != nullptr ? Vector2f{float(image->GetDataWidth()), float(image->GetDataHeight())} : Vector2f{};
    TextMeshCacheEntry* mesh = nullptr;
    Vector2f textSize;
    if (style.m_ImagePosition != 2 && !content.text.empty())
    {
        // The order matters: the fitted image width decides where the text wraps, the wrapped mesh
        // gives the text size, and only then can the layout place both.
        const float fittedImage =
            FitGUIImage(0, imageSize, Vector2f{}, contentRect.width, contentRect.height).x;
        mesh = GetGUIStyleTextMesh(style, contentRect, content, textColor, fittedImage);
        if (mesh != nullptr)
            textSize = Vector2f{mesh->bounds.width, mesh->bounds.height};
    }
    const GUIContentLayout layout = LayoutGUIContent(style, contentRect, imageSize, textSize);

    bool clipped = false;
    // The clip is narrowed only when the content does not fit: in a rectangle of 100 x 20, a total
    // size of 120 x 16 is clipped and one of 90 x 16 is not. Text clipping 0 leaves the visible
    // rectangle in force.
    if (style.m_TextClipping != 0 &&
        (layout.totalSize.x > contentRect.width || layout.totalSize.y > contentRect.height))
    {
        const Rectf moved{contentRect.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                          contentRect.y + style.m_ContentOffset.y + style.m_ClipOffset.y, contentRect.width,
                          contentRect.height};
        const Rectf clip = IntersectGUIRects(moved, state.visibleRect);
        // Nothing would show. Returning before the clip is changed means there is nothing to
        // restore.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipRect(clip);
        clipped = true;
    }
    if (mesh != nullptr && layout.textRect.width != 0.0f)
        DrawGUITextMesh(*mesh, GetGUIStyleFont(style), layout.textRect, textColor);
    if (image != nullptr && layout.imageRect.width != 0.0f)
        DrawGUIClipTexture(layout.imageRect, image, tint, 0, 0, 0, 0);
    // Puts the visible rectangle back, since the clip rectangle is global and would otherwise cut
    // off whatever is drawn next.
    if (clipped)
        SetGUIClipRect(state.visibleRect);
}

void DrawGUIStyle(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                  const GUIContentRecord& content, bool isHover, bool isActive, bool on,
                  bool hasKeyboardFocus)
{
    const Rectf box = RoundGUIStyleBox(style, position);
    // Tested on the rounded box, before any state is chosen or texture resolved, so rows scrolled
    // out of view cost little.
    if (IsGUIBoxOffVisibleRows(box, state.visibleRect))
        return;
    if (state.sharedFlags != nullptr && state.sharedFlags->allowHover == 0)
        isHover = false;
    const GUIStyleState& chosen =
        style.m_States[ChooseGUIStyleStateToDraw(style, state, isHover, isActive, on, hasKeyboardFocus)];
    // Background first, so that image and text land on top of it and its clip rectangle is already
    // set for them.
    DrawGUIStyleBackground(style, state, box, chosen);
    DrawGUIStyleContent(style, state, box, content, chosen);
}

void DrawGUIStyleControl(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                         const GUIContentRecord& content, int32_t controlID, bool on)
{
    const int32_t hot = state.sharedFlags != nullptr ? state.sharedFlags->hotControl : 0;
    const bool enabled = state.enabled != 0;
    // Position and mouse compare directly because ApplyTopGUIClip has already put the event's
    // mouse into the top clip's units.
    const bool inside = state.currentEvent != nullptr && Inside(position, state.currentEvent->mousePosition);
    bool isHover = false;
    if (inside && state.mouseInClip != 0)
    {
        // Recorded whenever the mouse is over the control within the clip, even if the GUI is
        // disabled or another control is hot.
        state.mouseUsed = 1;
        // While control 7 is hot, only 7 can show hover and control 5 cannot. With 0 hot,
        // whichever control is under the mouse can.
        isHover = hot == controlID || hot == 0;
    }
    // Being hot is not enough: once the mouse leaves the rectangle, the control is no longer drawn
    // as active.
    const bool isActive = enabled && inside && hot == controlID;
    const bool focus = state.keyboardControl == uint32_t(controlID) && enabled;
    DrawGUIStyle(style, state, position, content, isHover, isActive, on, focus);
}

void DoGUILabel(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                const GUIContentRecord& content)
{
    // Labels react to no input, so other event types return before any layout or drawing work.
    if (state.currentEvent == nullptr || state.currentEvent->type != InputEvent::kRepaint)
        return;
    DrawGUIStyle(style, state, position, content, false, false, false, false);
}
