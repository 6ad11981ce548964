#pragma once

#include <string_view>

// The fixed texts of the UI module: names it gives objects and the words of its errors and warnings.
namespace OrvelEngine::UI
{
inline constexpr const char* kPoolReturnedTwice =
    "An item already returned to its pool is being returned again.";
inline constexpr const char* kInsertNotSupported =
    "An indexed unique list keeps no order: inserting at a position is not supported.";
inline constexpr const char* kAddPresentItem = "The item is already in the indexed unique list.";
inline constexpr const char* kTweenWithoutHost = "A tween runner was started without a coroutine host.";
inline constexpr const char* kLayoutRegisterDuringLayout =
    "Trying to add {0} for layout rebuild while the layout is being rebuilt.";
inline constexpr const char* kGraphicRegisterDuringGraphics =
    "Trying to add {0} for graphic rebuild while the graphics are being rebuilt.";
inline constexpr const char* kUnregisterDuringRebuild =
    "Trying to remove {0} from its rebuild queue while it is being rebuilt.";
inline constexpr const char* kTooManyVertices = "A UI mesh may hold at most 64999 vertices.";
inline constexpr const char* kWorkerMeshName = "UI shared mesh";
// The default trigger names of a selectable's animation transition.
inline constexpr const char* kNormalTrigger = "ToNormal";
inline constexpr const char* kHighlightedTrigger = "ToHighlighted";
inline constexpr const char* kPressedTrigger = "ToPressed";
inline constexpr const char* kDisabledTrigger = "ToDisabled";
// printf format: the toggle's text form, then the group's.
inline constexpr const char* kToggleNotInGroup = "Toggle %s is not part of ToggleGroup %s";
inline constexpr const char* kNoHandlerList = "A list is needed to collect event handlers into (results).";
// printf format: the record's type, then the type the handler expects.
inline constexpr const char* kWrongEventRecord = "An event record of type %s was sent where %s is expected.";
// Around the object's text form.
inline constexpr const char* kSelectingWhileSelecting = "Selecting ";
inline constexpr const char* kSelectingWhileSelectingEnd = " while a selection change is already running.";
inline constexpr const char* kSelectedLabel = "Selected: ";
inline constexpr const char* kNoModuleText = "No input module is current.";
// The standalone module's default input names; the engine's default input settings define them.
inline constexpr const char* kDefaultHorizontalAxis = "Horizontal";
inline constexpr const char* kDefaultVerticalAxis = "Vertical";
inline constexpr const char* kDefaultSubmitButton = "Submit";
inline constexpr const char* kDefaultCancelButton = "Cancel";
inline constexpr const char* kTouchModuleMouseLabel = "Touch module, the mouse standing in for touch";
inline constexpr const char* kTouchModuleTouchLabel = "Touch module";
// The stencil material cache: the warning is the prefix, the base material's name and one sentence.
inline constexpr const char* kStencilMissingPrefix = "A stencil material cannot be made from ";
inline constexpr const char* kStencilMissingRef = ": its shader has no stencil reference property.";
inline constexpr const char* kStencilMissingPass = ": its shader has no stencil operation property.";
inline constexpr const char* kStencilMissingCompare = ": its shader has no stencil comparison property.";
inline constexpr const char* kStencilMissingReadMask = ": its shader has no stencil read-mask property.";
inline constexpr const char* kStencilMissingWriteMask = ": its shader has no stencil write-mask property.";
inline constexpr const char* kStencilMissingColourMask = ": its shader has no colour-mask property.";
// printf format: reference, operation, comparison, write mask, read mask, colour mask, alpha clip, name.
inline constexpr const char* kStencilCopyName = "Stencil Id:%d, Op:%d, Comp:%d, WriteMask:%d, ReadMask:%d, "
                                                "ColorMask:%d, AlphaClip:%d (%s)";
inline constexpr const char* kObsoleteStencilAdd = "Use Material.Add instead.";
inline constexpr const char* kMasksTooDeep =
    "A mask nested eight or more masks deep has no stencil bit left: it masks nothing.";
inline constexpr const char* kUnreadableHitTexture =
    "The image's alpha hit test could not read its texture (";
inline constexpr const char* kUnreadableHitTextureEnd =
    "); make the texture readable or set the alpha hit threshold to 1.";

// The input field's fixed texts: a decimal number admits '.' only once, a name one apostrophe; the
// characters an e-mail address may hold beyond letters, digits, '@' and '.'; the select-all command.
inline constexpr std::u16string_view kDecimalMarker = u".";
inline constexpr std::u16string_view kApostropheMarker = u"'";
inline constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
inline constexpr std::u16string_view kSelectAllCommand = u"SelectAll";
// Appended to a field's object name to name the object that draws its caret.
inline constexpr const char* kCaretSuffix = " caret";
// The dropdown's template errors and the names of the objects it makes while its list is open.
inline constexpr const char* kDropdownNoTemplate = "The dropdown has no template.";
inline constexpr const char* kDropdownNoItemToggle =
    "The dropdown template needs an item toggle on a child of the template object.";
inline constexpr const char* kDropdownToggleParent =
    "The dropdown item toggle's parent must be a rect transform.";
inline constexpr const char* kDropdownItemTextPlace =
    "The dropdown item text must lie under the item toggle.";
inline constexpr const char* kDropdownItemImagePlace =
    "The dropdown item image must lie under the item toggle.";
inline constexpr const char* kDropdownListName = "Options list";
inline constexpr const char* kDropdownBlockerName = "Click blocker";
inline constexpr const char* kDropdownItemPrefix = "Item ";
inline constexpr const char* kDropdownItemSeparator = ": ";
// The names the default controls factory gives each object role, and the strings of its controls.
inline constexpr const char* kFactoryPanel = "Panel";
inline constexpr const char* kFactoryButton = "Press";
inline constexpr const char* kFactoryText = "Text";
inline constexpr const char* kFactoryTextString = "Text";
inline constexpr const char* kFactoryImage = "Image";
inline constexpr const char* kFactoryRawImage = "Raw Image";
inline constexpr const char* kFactorySlider = "Slider";
inline constexpr const char* kFactoryScrollbar = "Scrollbar";
inline constexpr const char* kFactoryToggle = "Check";
inline constexpr const char* kFactoryInputField = "Input Field";
inline constexpr const char* kFactoryDropdown = "Dropdown";
inline constexpr const char* kFactoryScrollView = "Scroll View";
inline constexpr const char* kFactoryLabel = "Label";
inline constexpr const char* kFactoryBackground = "Background";
inline constexpr const char* kFactoryFillArea = "Fill Area";
inline constexpr const char* kFactoryFill = "Fill";
inline constexpr const char* kFactoryHandleArea = "Handle Slide Area";
inline constexpr const char* kFactoryHandle = "Handle";
inline constexpr const char* kFactorySlidingArea = "Sliding Area";
inline constexpr const char* kFactoryCheckmark = "Checkmark";
inline constexpr const char* kFactoryPlaceholder = "Placeholder";
inline constexpr const char* kFactoryPlaceholderString = "Type here";
inline constexpr const char* kFactoryArrow = "Arrow";
inline constexpr const char* kFactoryTemplate = "Template";
inline constexpr const char* kFactoryViewport = "Viewport";
inline constexpr const char* kFactoryContent = "Content";
inline constexpr const char* kFactoryItem = "Item";
inline constexpr const char* kFactoryItemBackground = "Item Background";
inline constexpr const char* kFactoryItemCheckmark = "Item Checkmark";
inline constexpr const char* kFactoryItemLabel = "Item Label";
inline constexpr const char* kFactoryHorizontalBar = "Scrollbar Horizontal";
inline constexpr const char* kFactoryVerticalBar = "Scrollbar Vertical";
inline constexpr const char* kFactoryOptions[] = {"First", "Second", "Third"};
} // namespace OrvelEngine::UI
