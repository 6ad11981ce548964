#pragma once

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>

// The native records behind the managed RectOffset and GUIStyle wrappers, as
// script fields store them. Every pass uses the one Transfer routine, so the
// write, read, byte-swapped, tolerant and type-tree forms share one order.

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    friend bool operator==(const RectOffset&, const RectOffset&) = default;
    static const char* GetTypeString() { return "RectOffset"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// A persistent reference held as an instance ID, under a fixed stored type name.
template <const char* kTypeName> struct TypedInstanceID
{
    int32_t instanceID = 0;

    friend bool operator==(const TypedInstanceID&, const TypedInstanceID&) = default;
    static const char* GetTypeString() { return kTypeName; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

inline constexpr char kTexture2DReferenceType[] = "PPtr<Texture2D>";
inline constexpr char kFontReferenceType[] = "PPtr<Font>";

struct GUIStyleState
{
    TypedInstanceID<kTexture2DReferenceType> m_Background;
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    friend bool operator==(const GUIStyleState&, const GUIStyleState&) = default;
    static const char* GetTypeString() { return "GUIStyleState"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// The style of GUI boxes and labels: eight states (background and text colour), four offsets, font and text
// settings. Members run in the order the GUI code reads them; the stored order is Transfer's.
struct GUIStyle
{
    enum StateIndex : int32_t
    {
        kNormal = 0,
        kHover = 1,
        kActive = 2,
        kFocused = 3,
        kOnNormal = 4,
        kOnHover = 5,
        kOnActive = 6,
        kOnFocused = 7,
    };

    static constexpr int kStateCount = 8;

    String m_Name;
    GUIStyleState m_States[kStateCount]; // normal, hover, active, focused and their "on" forms
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    TypedInstanceID<kFontReferenceType> m_Font;
    int32_t m_Alignment = 0; // TextAnchor: rows upper, middle, lower of left, centre, right
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;  // 0 overflow, else clip
    int32_t m_ImagePosition = 0; // 0 image left, 1 image above, 2 image only, 3 text only
    Vector2f m_ContentOffset{0.0f, 0.0f};
    Vector2f m_ClipOffset{0.0f, 0.0f}; // set by the GUI code while it draws, never stored
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    friend bool operator==(const GUIStyle&, const GUIStyle&) = default;
    static const char* GetTypeString() { return "GUIStyle"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

template <typename TransferFunction> void GUIStyle::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kStateNames[kStateCount] = {"m_Normal",   "m_Hover",    "m_Active",
                                                             "m_Focused",  "m_OnNormal", "m_OnHover",
                                                             "m_OnActive", "m_OnFocused"};
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(m_States[i], kStateNames[i]);
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
