#pragma once

#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstddef>
#include <cstdint>

// Records the managed GUI types and the native GUI share.

// The fields of a managed GUIContent as the native GUI reads them, right after the object header: text,
// image (a texture, or null), tooltip. The managed class asserts the same layout.
struct GUIContentFields
{
    calvex::String* text;
    calvex::MObject* image;
    calvex::String* tooltip;
};

// The fields of a content object; null for null.
inline const GUIContentFields* GetGUIContentFields(const calvex::MObject* content)
{
    return content == nullptr ? nullptr
                              : reinterpret_cast<const GUIContentFields*>(
                                    reinterpret_cast<const uint8_t*>(content) + calvex::kObjectHeaderSize);
}

namespace OrvelEngine
{
// What a four-flag style draw hands the native side, zero-filled before use.
struct Internal_DrawArguments
{
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
static_assert(sizeof(Internal_DrawArguments) == 40);

// What a text-field draw hands the native side, zero-filled before use; on is always 0.
struct Internal_DrawWithTextSelectionArguments
{
    void* target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
    int32_t padding;
};
static_assert(sizeof(Internal_DrawWithTextSelectionArguments) == 88);
static_assert(offsetof(Internal_DrawWithTextSelectionArguments, cursorColor) == 32);
static_assert(offsetof(Internal_DrawWithTextSelectionArguments, isHover) == 64);
} // namespace OrvelEngine
