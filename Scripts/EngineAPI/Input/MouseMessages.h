#pragma once

// The messages the engine sends by name to the game objects under the
// pointer (SendMouseEvents), in the order they are sent within one frame.
// Scripts that handle them use these names.
namespace OrvelEngine::MouseMessages
{
// Button 0 went down over the object.
inline constexpr const char* kPress = "OnPointerPress";
// Button 0 went up over the object it went down over; just before kRelease.
inline constexpr const char* kReleaseOver = "OnPointerReleaseOver";
// Button 0 went up after going down over the object, wherever the pointer is.
inline constexpr const char* kRelease = "OnPointerRelease";
// Each frame button 0 stays held after going down over the object.
inline constexpr const char* kDrag = "OnPointerDrag";
// Each frame the pointer is over the object.
inline constexpr const char* kOver = "OnPointerOver";
// The pointer left the object.
inline constexpr const char* kExit = "OnPointerExit";
// The pointer came over the object; kOver follows at once.
inline constexpr const char* kEnter = "OnPointerEnter";
} // namespace OrvelEngine::MouseMessages
