#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// "AttributeScriptTests.dll": script classes carrying the component
// attributes, alone, stacked and inherited.
namespace AttributeScriptTests
{
class Partner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Partner, OrvelEngine::MonoBehaviour);
};

// Requires Partner and a RectTransform (two attributes on one class).
class NeedsPartnerAndRect : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NeedsPartnerAndRect, OrvelEngine::MonoBehaviour);
};

// Requires Partner (one attribute, directly below MonoBehaviour).
class NeedsPartner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NeedsPartner, OrvelEngine::MonoBehaviour);
};

// Requires a RectTransform and inherits NeedsPartner's requirement.
class NeedsRectToo : public NeedsPartner
{
    CALVEX_CLASS(NeedsRectToo, NeedsPartner);
};

// One per game object, subclasses included.
class Single : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Single, OrvelEngine::MonoBehaviour);
};

class SingleChild : public Single
{
    CALVEX_CLASS(SingleChild, Single);
};

// Carries the one-per-object marker again, below Single.
class SingleGrandChild : public SingleChild
{
    CALVEX_CLASS(SingleGrandChild, SingleChild);
};

class EditorTool : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EditorTool, OrvelEngine::MonoBehaviour);
};

class EditorToolChild : public EditorTool
{
    CALVEX_CLASS(EditorToolChild, EditorTool);
};

// An editor's window class: a script object, not a component.
class Inspector : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(Inspector, OrvelEngine::ScriptableObject);
};

calvex::AssemblyEntry GetAttributeScriptTestsAssemblyEntry();
} // namespace AttributeScriptTests
