/*
 * Puts texts on labels, either when a component starts or when a caller supplies a line. The fixed
 * and keyed components turn a key into text through the shared TextTable in Start, and nothing
 * here refreshes them after that. The fixed ones go through ShowKey with a key compiled into their
 * class, while KeyedLabel takes its key from a field. SpeechLabel bypasses the table and shows the
 * string it is given.
 */
#include "Scripts/Game/TextLabels.h"

#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

using calvex::Ref;

namespace TouchGame
{
namespace
{
// A missing label is left alone: the text still comes from the table, as for any other label.
void ShowKey(const Ref<WidgetKit::UILabel>& label, const char* key)
{
    // Checked before the table is asked, so a call without a label neither creates the table nor
    // logs a warning for its key.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(label.Get())))
        label->SetText(TextTable::GetInstance()->GetText(calvex::String::FromUtf8(key)));
}
} // namespace

void FixedLabelA::Reflect(calvex::ClassBuilder<FixedLabelA>& r)
{
    r.Field("label", &FixedLabelA::label, calvex::FA::Public);
    r.Method<&FixedLabelA::Start>("Start");
}

void FixedLabelA::Start()
{
    ShowKey(label, kFixedLabelAKey);
}

void FixedLabelB::Reflect(calvex::ClassBuilder<FixedLabelB>& r)
{
    r.Field("label", &FixedLabelB::label, calvex::FA::Public);
    r.Method<&FixedLabelB::Start>("Start");
}

void FixedLabelB::Start()
{
    ShowKey(label, kFixedLabelBKey);
}

void FixedLabelPairA::Reflect(calvex::ClassBuilder<FixedLabelPairA>& r)
{
    r.Field("label", &FixedLabelPairA::label, calvex::FA::Public);
    r.Field("secondLabel", &FixedLabelPairA::secondLabel, calvex::FA::Public);
    r.Method<&FixedLabelPairA::Start>("Start");
}

void FixedLabelPairA::Start()
{
    ShowKey(label, kSettingsSecondLabelKey);
    ShowKey(secondLabel, kFixedLabelPairAKey);
}

void FixedLabelPairB::Reflect(calvex::ClassBuilder<FixedLabelPairB>& r)
{
    r.Field("label", &FixedLabelPairB::label, calvex::FA::Public);
    r.Field("secondLabel", &FixedLabelPairB::secondLabel, calvex::FA::Public);
    r.Method<&FixedLabelPairB::Start>("Start");
}

void FixedLabelPairB::Start()
{
    ShowKey(label, kSettingsThirdLabelKey);
    ShowKey(secondLabel, kFixedLabelPairBKey);
}

void KeyedLabel::Reflect(calvex::ClassBuilder<KeyedLabel>& r)
{
    r.Field("textKey", &KeyedLabel::textKey, calvex::FA::Public);
    r.Method<&KeyedLabel::Start>("Start");
}

void KeyedLabel::Start()
{
    // The label is looked up on this component's own object rather than wired through a field; an
    // object without one skips the table too.
    Ref<WidgetKit::UILabel> label = GetComponent<WidgetKit::UILabel>();
    if (!label.IsNull())
        label->SetText(TextTable::GetInstance()->GetText(textKey));
}

void SpeechLabel::Reflect(calvex::ClassBuilder<SpeechLabel>& r)
{
    r.Field("label", &SpeechLabel::label, calvex::FA::Public);
    r.Method("SetText", &SpeechLabel::SetText);
}

void SpeechLabel::SetText(const Ref<calvex::String>& line)
{
    // Null becomes an empty string, so the label is cleared instead of keeping the previous line.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(label.Get())))
        label->SetText(line.IsNull() ? calvex::NewString(std::u16string_view()) : line);
}
} // namespace TouchGame
