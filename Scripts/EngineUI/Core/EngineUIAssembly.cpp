/*
 * Lists the UI module's classes, structs, enums and interfaces with the runtime's assembly
 * builder, each under its managed name. GetEngineUIAssemblyEntry hands out the file name together
 * with RegisterEngineUIAssembly, which then runs from top to bottom and calls the four local
 * helpers at fixed points. The order of the calls carries meaning: a type has to follow its base
 * class and the interfaces it implements, so a new line belongs after everything it derives from.
 * No state is kept here; the results go into the builder passed along.
 */
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

#include "Scripts/EngineUI/Core/BaseMeshEffect.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/FontData.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/MaskableGraphic.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/RawImage.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"
#include "Scripts/EngineUI/Core/RectClipping.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"
#include "Scripts/EngineUI/Core/Scrollbar.h"
#include "Scripts/EngineUI/Core/Selectable.h"
#include "Scripts/EngineUI/Core/Shadow.h"
#include "Scripts/EngineUI/Core/Slider.h"
#include "Scripts/EngineUI/Core/StencilMaterialCache.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/ToggleGroup.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/Core/VertexHelper.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/EventTrigger.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/PhysicsRaycaster.h"
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"
#include "Scripts/EngineUI/Layout/CanvasScaler.h"
#include "Scripts/EngineUI/Layout/GridLayoutGroup.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutFitters.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

namespace OrvelEngine::UI
{
namespace
{
// Called after Graphic is registered and before the layout interfaces. Within it the abstract
// bases come ahead of the concrete modules and raycasters.
void RegisterEventSystemClasses(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    // The flags are passed as a whole, so Public is named again next to Abstract.
    constexpr uint32_t kAbstract = calvex::TA::Public | calvex::TA::Abstract;
    // The pointer, submit and cancel handler interfaces have to be known first, because classes
    // further down, DropdownListItem and Dropdown among them, implement them.
    RegisterEventHandlerInterfaces(a);
    a.Enum<NavigationDirection>(ns, "NavigationDirection");
    a.Enum<PointerButton>(ns, "PointerButton");
    a.Enum<FramePress>(ns, "FramePress");
    a.Enum<BlockingObjects>(ns, "BlockingObjects");
    a.Enum<TriggerEventKind>(ns, "TriggerEventKind");
    a.Class<EventRecordBase>(ns, "EventRecordBase", kAbstract);
    a.Class<SystemEventRecord>(ns, "SystemEventRecord");
    a.Class<AxisEventRecord>(ns, "AxisEventRecord");
    a.Class<RaycasterBase>(ns, "RaycasterBase", kAbstract);
    // A struct is passed its reflect function as an argument, whereas the Class calls name only
    // the type.
    a.Struct<RaycastEntry>(ns, "RaycastEntry", &ReflectRaycastEntry);
    a.Class<PointerEventRecord>(ns, "PointerEventRecord");
    a.Class<EventSystem>(ns, "EventSystem");
    a.Class<InputModuleBase>(ns, "InputModuleBase", kAbstract);
    a.Class<ButtonFrameState>(ns, "ButtonFrameState");
    a.Class<ButtonEntry>(ns, "ButtonEntry");
    a.Class<MouseFrameState>(ns, "MouseFrameState");
    a.Class<PointerModuleBase>(ns, "PointerModuleBase", kAbstract);
    a.Class<StandaloneInputModule>(ns, "StandaloneInputModule");
    a.Class<TouchInputModule>(ns, "TouchInputModule");
    a.Class<PhysicsRaycaster>(ns, "PhysicsRaycaster");
    a.Class<Physics2DRaycaster>(ns, "Physics2DRaycaster");
    a.Class<GraphicRaycaster>(ns, "GraphicRaycaster");
    // Marked Serializable, unlike EventTrigger below it, as are the other plain records and events
    // that components keep in their fields.
    a.Class<TriggerCallback>(ns, "TriggerCallback", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<TriggerEntry>(ns, "TriggerEntry", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<EventTrigger>(ns, "EventTrigger");
}

// The interactive controls and the records they keep.
void RegisterControlClasses(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    constexpr uint32_t kSerializable = calvex::TA::Public | calvex::TA::Serializable;
    // The enums go first, ahead of the structs and controls listed after them.
    a.Enum<NavigationMode>(ns, "NavigationMode");
    a.Enum<SelectableTransition>(ns, "SelectableTransition");
    a.Enum<SelectionState>(ns, "SelectionState");
    a.Enum<ToggleTransition>(ns, "ToggleTransition");
    a.Enum<SliderDirection>(ns, "SliderDirection");
    a.Enum<ScrollbarDirection>(ns, "ScrollbarDirection");
    a.Enum<ScrollMovement>(ns, "ScrollMovement");
    a.Enum<ScrollbarVisibility>(ns, "ScrollbarVisibility");
    // Value records are sealed as well as serializable; Sealed is spelled out because these flags
    // are given explicitly.
    constexpr uint32_t kRecord = calvex::TA::Public | calvex::TA::Sealed | calvex::TA::Serializable;
    a.Struct<TransitionColors>(ns, "TransitionColors", &ReflectTransitionColors, kRecord);
    a.Struct<Navigation>(ns, "Navigation", &ReflectNavigation, kRecord);
    a.Struct<SpriteState>(ns, "SpriteState", &ReflectSpriteState, kRecord);
    a.Class<AnimationTriggerNames>(ns, "AnimationTriggerNames", kSerializable);
    // Has to precede the controls built on it, including Dropdown, which is registered later by
    // RegisterFormClasses.
    a.Class<Selectable>(ns, "Selectable");
    // Each control's event class stands directly before the control that uses it; keep the pair
    // together when adding another.
    a.Class<ButtonClickedEvent>(ns, "ButtonClickedEvent", kSerializable);
    a.Class<Button>(ns, "Button");
    a.Class<ToggleStateEvent>(ns, "ToggleStateEvent", kSerializable);
    a.Class<Toggle>(ns, "Toggle");
    a.Class<ToggleGroup>(ns, "ToggleGroup");
    a.Class<SliderValueEvent>(ns, "SliderValueEvent", kSerializable);
    a.Class<Slider>(ns, "Slider");
    a.Class<ScrollbarValueEvent>(ns, "ScrollbarValueEvent", kSerializable);
    a.Class<Scrollbar>(ns, "Scrollbar");
    a.Class<ScrollPositionEvent>(ns, "ScrollPositionEvent", kSerializable);
    a.Class<ScrollRect>(ns, "ScrollRect");
}

// Images and masks, after the graphic and layout interfaces they build on.
void RegisterMaskingClasses(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    // Interfaces before the graphics and masks that implement them.
    a.Interface<IRectClipper>(ns, "IRectClipper");
    a.Interface<IRectClippable>(ns, "IRectClippable");
    a.Interface<IStencilMaskable>(ns, "IStencilMaskable");
    a.Class<StencilMaterialEntry>(ns, "StencilMaterialEntry");
    a.Class<StencilMaterialCache>(ns, "StencilMaterialCache");
    a.Class<RectClipperRegistry>(ns, "RectClipperRegistry");
    a.Class<ClipRectUtility>(ns, "ClipRectUtility");
    a.Class<CanvasRectHelper>(ns, "CanvasRectHelper");
    a.Class<MaskingUtility>(ns, "MaskingUtility");
    a.Class<CullChangedEvent>(ns, "CullChangedEvent");
    // The abstract base is registered ahead of the concrete image classes, so that its record is
    // finished when theirs are built.
    a.Class<MaskableGraphic>(ns, "MaskableGraphic", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<Mask>(ns, "Mask");
    a.Class<Rect2DMask>(ns, "Rect2DMask");
    a.Class<RawImage>(ns, "RawImage");
    a.Enum<ImageType>(ns, "ImageType");
    a.Enum<FillMode>(ns, "FillMode");
    a.Class<Image>(ns, "Image");
}

// The text element and the forms over it. A class is completed from its parent's finished record
// (interfaces, virtual slots, traced fields), so the field and the dropdown come after Selectable.
void RegisterFormClasses(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    // FontData comes before Text, whose font settings it holds.
    a.Class<FontData>(ns, "FontData", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<Text>(ns, "Text");
    a.Enum<InputContentKind>(ns, "InputContentKind");
    a.Enum<InputKind>(ns, "InputKind");
    a.Enum<InputLineMode>(ns, "InputLineMode");
    a.Enum<InputValidation>(ns, "InputValidation");
    a.Enum<EditResult>(ns, "EditResult");
    a.Class<EndEditEvent>(ns, "EndEditEvent", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<ValueChangedEvent>(ns, "ValueChangedEvent", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<InputField>(ns, "InputField");
    // From the inside out: the option, the list of options, the event and the row are in place
    // before Dropdown, which has fields of these types.
    a.Class<DropdownOption>(ns, "DropdownOption", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<DropdownOptionList>(ns, "DropdownOptionList", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<DropdownValueEvent>(ns, "DropdownValueEvent", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<DropdownListItem>(ns, "DropdownListItem");
    a.Class<Dropdown>(ns, "Dropdown");
}
} // namespace

// The single entry point for the module. The sequence of direct calls and helper calls is one
// ordering; moving a helper up or down moves all of its classes relative to the rest.
void RegisterEngineUIAssembly(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    constexpr uint32_t kAbstract = calvex::TA::Public | calvex::TA::Abstract;
    // Graphic implements ICanvasElement, so this line cannot move below the registration of
    // Graphic.
    a.Interface<ICanvasElement>(ns, "ICanvasElement");
    a.Interface<IMeshModifier>(ns, "IMeshModifier");
    a.Interface<IMaterialModifier>(ns, "IMaterialModifier");
    // Graphic derives from this base, which is why it is finished before the tween classes and
    // Graphic follow.
    a.Class<UIComponentBase>(ns, "UIComponentBase", kAbstract);
    a.Class<ColorTweenCallback>(ns, "ColorTweenCallback");
    a.Class<FloatTweenCallback>(ns, "FloatTweenCallback");
    // Template instances have no usable name of their own, so the two runners get distinct managed
    // names by hand: "ColorTweenRunner" here and "FloatTweenRunner" on the next line.
    a.Class<Graphic::ColorTweenRunner>(ns, "ColorTweenRunner");
    a.Class<TweenRunner<FloatTween>>(ns, "FloatTweenRunner");
    a.Class<VertexHelper>(ns, "VertexHelper");
    a.Class<Graphic>(ns, "Graphic", kAbstract);
    a.Class<BaseMeshEffect>(ns, "BaseMeshEffect", kAbstract);
    a.Class<Shadow>(ns, "Shadow");
    a.Class<Outline>(ns, "Outline");
    a.Class<PositionAsUV1>(ns, "PositionAsUV1");
    RegisterEventSystemClasses(a);
    // The layout interfaces are needed by the layout groups and fitters below and by the image
    // classes in RegisterMaskingClasses.
    RegisterLayoutInterfaces(a);
    a.Class<LayoutRebuildTask>(ns, "LayoutRebuildTask");
    a.Class<LayoutGroupBase>(ns, "LayoutGroupBase", kAbstract);
    a.Class<LinearLayoutGroup>(ns, "LinearLayoutGroup", kAbstract);
    a.Class<HorizontalLayoutGroup>(ns, "HorizontalLayoutGroup");
    a.Class<VerticalLayoutGroup>(ns, "VerticalLayoutGroup");
    a.Class<GridLayoutGroup>(ns, "GridLayoutGroup");
    a.Class<LayoutElement>(ns, "LayoutElement");
    a.Class<ContentSizeFitter>(ns, "ContentSizeFitter");
    a.Class<AspectRatioFitter>(ns, "AspectRatioFitter");
    RegisterMaskingClasses(a);
    a.Class<CanvasScaler>(ns, "CanvasScaler");
    // Controls before forms: RegisterFormClasses needs the finished record of Selectable.
    RegisterControlClasses(a);
    RegisterFormClasses(a);
}

calvex::AssemblyEntry GetEngineUIAssemblyEntry()
{
    // Only the function's address is stored; nothing is registered until the holder of the entry
    // calls it with a builder.
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterEngineUIAssembly};
}
} // namespace OrvelEngine::UI
