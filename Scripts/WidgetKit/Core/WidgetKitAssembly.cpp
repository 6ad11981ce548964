#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"
#include "Scripts/WidgetKit/Controls/DragRegistration.h"
#include "Scripts/WidgetKit/Controls/ListControlsRegistration.h"
#include "Scripts/WidgetKit/Controls/PopupRegistration.h"
#include "Scripts/WidgetKit/Controls/ToggleRegistration.h"
#include "Scripts/WidgetKit/Controls/TriggerRegistration.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"
#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/EventCameraRegistration.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/FontSymbol.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/LabelRegistration.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/MemberReference.h"
#include "Scripts/WidgetKit/Core/PanelRegistration.h"
#include "Scripts/WidgetKit/Core/PropertyBinding.h"
#include "Scripts/WidgetKit/Core/ToolsRegistration.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UI2DSpriteAnimation.h"
#include "Scripts/WidgetKit/Core/UIAnchor.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIEventListener.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UIInputCompanion.h"
#include "Scripts/WidgetKit/Core/UILocalizedText.h"
#include "Scripts/WidgetKit/Core/UIPixelCamera.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UISpriteAnimation.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"
#include "Scripts/WidgetKit/Core/UIStretch.h"
#include "Scripts/WidgetKit/Core/UITextList.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/UITooltip.h"
#include "Scripts/WidgetKit/Core/UIViewport.h"
#include "Scripts/WidgetKit/Core/WidgetDebug.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetRegistration.h"
#include "Scripts/WidgetKit/Examples/ExampleRegistration.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

namespace WidgetKit
{
void RegisterWidgetKitAssembly(calvex::AssemblyBuilder& a)
{
    // Lists and math first: the classes below keep lists and call the math.
    const calvex::ClassInfo* lists = RegisterBufferLists(a);
    a.Class<WidgetMath>(kManagedNamespace, "WidgetMath", calvex::TA::Public | calvex::TA::Abstract);
    // The bitmap font records, stored in the font asset.
    const uint32_t record = calvex::TA::Public | calvex::TA::Serializable;
    a.Class<BitmapGlyph>(kManagedNamespace, "BitmapGlyph", record);
    a.Class<BitmapFontData>(kManagedNamespace, "BitmapFontData", record);
    a.Class<FontSymbol>(kManagedNamespace, "FontSymbol", record);
    a.Class<UIFont>(kManagedNamespace, kFontClassName);
    RegisterWidgetClasses(a, lists);
    RegisterPanelClasses(a, lists);
    a.Enum<UISpriteBase::DrawType>(kManagedNamespace, "UISpriteBase/DrawType");
    a.Enum<UISpriteBase::FillMode>(kManagedNamespace, "UISpriteBase/FillMode");
    a.Enum<UISpriteBase::EdgeType>(kManagedNamespace, "UISpriteBase/EdgeType");
    a.Enum<UISpriteBase::FlipMode>(kManagedNamespace, "UISpriteBase/FlipMode");
    a.Class<UISpriteBase>(kManagedNamespace, "UISpriteBase", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<UI2DSprite>(kManagedNamespace, "UI2DSprite");
    a.Class<UITexture>(kManagedNamespace, "UITexture");
    RegisterToolClasses(a);
    RegisterEventCameraClasses(a, lists);
    const uint32_t stored = calvex::TA::Public | calvex::TA::Serializable;
    a.Class<UISpriteData>(kManagedNamespace, "UISpriteData", stored);
    RegisterBufferListOf<calvex::Ref<calvex::String>>(a, lists, calvex::ClassOf<calvex::String>());
    a.Class<TextByteReader>(kManagedNamespace, "TextByteReader");
    a.Class<Localization>(kManagedNamespace, "Localization", calvex::TA::Public | calvex::TA::Abstract);
    a.Enum<UIAtlas::LegacyCoordinates>(kManagedNamespace, "UIAtlas/LegacyCoordinates");
    a.Class<UIAtlas::LegacySprite>(kManagedNamespace, "UIAtlas/LegacySprite", stored);
    a.Class<UIAtlas>(kManagedNamespace, "UIAtlas");
    a.Class<UISprite>(kManagedNamespace, "UISprite");
    a.Class<UISpriteAnimation>(kManagedNamespace, "UISpriteAnimation");
    a.Class<UI2DSpriteAnimation>(kManagedNamespace, "UI2DSpriteAnimation");
    RegisterLabelClasses(a, lists);
    a.Class<EventDelegate>(kManagedNamespace, "EventDelegate", stored);
    a.Class<EventDelegate::Parameter>(kManagedNamespace, "EventDelegate/Parameter", stored);
    a.Class<UIEventListener>(kManagedNamespace, "UIEventListener");
    a.Class<MemberReference>(kManagedNamespace, "MemberReference", stored);
    a.Enum<PropertyBinding::Direction>(kManagedNamespace, "PropertyBinding/Direction");
    a.Enum<PropertyBinding::UpdateTiming>(kManagedNamespace, "PropertyBinding/UpdateTiming");
    a.Class<PropertyBinding>(kManagedNamespace, "PropertyBinding");
    a.Class<WidgetDebug>(kManagedNamespace, "WidgetDebug");
    a.Enum<UIAnchor::Side>(kManagedNamespace, "UIAnchor/Side");
    a.Class<UIAnchor>(kManagedNamespace, "UIAnchor");
    a.Enum<UIStretch::Mode>(kManagedNamespace, "UIStretch/Mode");
    a.Class<UIStretch>(kManagedNamespace, "UIStretch");
    a.Class<UIViewport>(kManagedNamespace, "UIViewport");
    a.Class<UITooltip>(kManagedNamespace, "UITooltip");
    // The text field, after the labels it writes and the callback lists it runs; the event camera
    // switches the letter keys off for navigation while one is selected.
    a.Enum<UIInput::InputType>(kManagedNamespace, "UIInput/InputType");
    a.Enum<UIInput::Validation>(kManagedNamespace, "UIInput/Validation");
    a.Enum<UIInput::ReturnKeyMode>(kManagedNamespace, "UIInput/ReturnKeyMode");
    a.Class<UIInput>(kManagedNamespace, kInputClassName);
    a.Class<UIInputCompanion>(kManagedNamespace, "UIInputCompanion");
    UICamera::InstallTextInputClass(calvex::ClassOf<UIInput>());
    // Interface animation, the text list, the pixel camera and localized texts (after the text field).
    a.Class<ActiveAnimation>(kManagedNamespace, "ActiveAnimation");
    a.Enum<UITextList::LayoutStyle>(kManagedNamespace, "UITextList/LayoutStyle");
    a.Class<UITextList::Entry>(kManagedNamespace, "UITextList/Entry");
    RegisterBufferListOf<calvex::Ref<UITextList::Entry>>(a, lists, calvex::ClassOf<UITextList::Entry>());
    a.Class<UITextList>(kManagedNamespace, "UITextList");
    a.Class<UIPixelCamera>(kManagedNamespace, "UIPixelCamera");
    a.Class<UILocalizedText>(kManagedNamespace, "UILocalizedText");
    // The tweens and controls after the core they build on.
    RegisterTweenClasses(a, lists);
    RegisterButtonClasses(a, lists);
    RegisterToggleClasses(a, lists);
    RegisterTriggerClasses(a, lists);
    RegisterListControlClasses(a, lists);
    // The popup list and what builds on it, after the toggles and bars it saves.
    RegisterPopupClasses(a, lists);
    // Drag and drop and the drag controls, after the buttons and lists they look for.
    RegisterDragClasses(a);
    // The examples after everything they demonstrate.
    RegisterExampleClasses(a);
}

calvex::AssemblyEntry GetWidgetKitAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterWidgetKitAssembly};
}
} // namespace WidgetKit
