#pragma once

namespace WidgetKit
{
// The popup list's fixed texts: the open list's root object, the message a list without change
// callbacks sends its legacy receiver, and the names its two coroutines run under.
inline constexpr const char* kPopupRootName = "Drop-down List";
inline constexpr const char* kPopupLegacyMessage = "OnSelectionChange";
inline constexpr const char* kPopupFollowHighlight = "FollowHighlightTween";
inline constexpr const char* kPopupCloseWhenDeselected = "CloseWhenDeselected";
// The start of a saved option's preference key when it names none; the object's name follows.
inline constexpr const char* kSavedOptionKeyPrefix = "WidgetKit State: ";
} // namespace WidgetKit
