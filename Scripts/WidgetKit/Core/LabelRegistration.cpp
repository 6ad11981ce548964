/*
 * Registers UILabel, its nested enumerations and its buffer list with the assembly being built,
 * then connects font changes to the labels.
 */
#include "Scripts/WidgetKit/Core/LabelRegistration.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

namespace WidgetKit
{
void RegisterLabelClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo* bufferLists)
{
    a.Enum<UILabel::Overflow>(kManagedNamespace, "UILabel/Overflow");
    a.Enum<UILabel::EffectMode>(kManagedNamespace, "UILabel/EffectMode");
    a.Enum<UILabel::CrispMode>(kManagedNamespace, "UILabel/CrispMode");
    a.Enum<UILabel::TextAlignment>(kManagedNamespace, "UILabel/TextAlignment");
    a.Enum<UILabel::SymbolMode>(kManagedNamespace, "UILabel/SymbolMode");
    a.Class<UILabel>(kManagedNamespace, kLabelClassName);
    RegisterBufferListOf<calvex::Ref<UILabel>>(a, bufferLists, calvex::ClassOf<UILabel>());
    // From here on LabelRebuilds::Rebuild reaches the labels; a call made earlier finds no
    // rebuilder and returns.
    LabelRebuilds::Install(&UILabel::RebuildLabelsUsing);
}
} // namespace WidgetKit
