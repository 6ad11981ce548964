#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
// Labels that show a text-table text of a fixed key, set when they start: one label of its own key (A,
// B), or the settings screen's second or third label and one of its own (pair A, pair B).
class FixedLabelA : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FixedLabelA, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    void Start();
};

class FixedLabelB : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FixedLabelB, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    void Start();
};

class FixedLabelPairA : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FixedLabelPairA, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    calvex::Ref<WidgetKit::UILabel> secondLabel;
    void Start();
};

class FixedLabelPairB : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FixedLabelPairB, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    calvex::Ref<WidgetKit::UILabel> secondLabel;
    void Start();
};

// The label of its own object shows the text of textKey, set when it starts (a key the table lacks gives
// the table's empty text).
class KeyedLabel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(KeyedLabel, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> textKey;
    void Start();
};

// Shows the character's current line of speech; null shows nothing.
class SpeechLabel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpeechLabel, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    void SetText(const calvex::Ref<calvex::String>& line);
};
} // namespace TouchGame
