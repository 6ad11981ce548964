/*
 * Builds a script assembly whose classes differ mainly in the component attributes they carry. The
 * entry point hands out RegisterAssembly, which declares the classes, and each class's Reflect
 * then attaches its own attributes or none. Empty Reflect bodies are deliberate cases: whatever
 * applies to such a class has to come from its base.
 */
#include "Tests/Scripts/AttributeScriptTestAssembly.h"

#include "Scripts/EngineAPI/Core/Attributes.h"

namespace AttributeScriptTests
{
using OrvelEngine::DisallowMultipleInclusionAttribute;
using OrvelEngine::RequireComponent;
using OrvelEngine::RunInEditorAttribute;

namespace
{
// Looks the engine class up by image, namespace and name, giving the class pointer that the
// non-template RequireComponent takes.
const calvex::ClassInfo* RectTransformClass()
{
    return calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine", "RectTransform");
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Partner>("", "Partner");
    a.Class<NeedsPartnerAndRect>("", "NeedsPartnerAndRect");
    a.Class<NeedsPartner>("", "NeedsPartner");
    a.Class<NeedsRectToo>("", "NeedsRectToo");
    a.Class<Single>("", "Single");
    a.Class<SingleChild>("", "SingleChild");
    a.Class<SingleGrandChild>("", "SingleGrandChild");
    a.Class<EditorTool>("", "EditorTool");
    a.Class<EditorToolChild>("", "EditorToolChild");
    a.Class<Inspector>("", "Inspector");
}
} // namespace

void Partner::Reflect(calvex::ClassBuilder<Partner>&)
{
}

// Two separate calls put two requirements on one class.
void NeedsPartnerAndRect::Reflect(calvex::ClassBuilder<NeedsPartnerAndRect>& r)
{
    RequireComponent<Partner>(r);
    RequireComponent(r.Class(), RectTransformClass());
}

void NeedsPartner::Reflect(calvex::ClassBuilder<NeedsPartner>& r)
{
    RequireComponent<Partner>(r);
}

// Adds only the RectTransform; the Partner requirement is declared on the base and not repeated.
void NeedsRectToo::Reflect(calvex::ClassBuilder<NeedsRectToo>& r)
{
    RequireComponent(r.Class(), RectTransformClass());
}

void Single::Reflect(calvex::ClassBuilder<Single>& r)
{
    r.Attr<DisallowMultipleInclusionAttribute>();
}

void SingleChild::Reflect(calvex::ClassBuilder<SingleChild>&)
{
}

void SingleGrandChild::Reflect(calvex::ClassBuilder<SingleGrandChild>& r)
{
    r.Attr<DisallowMultipleInclusionAttribute>();
}

void EditorTool::Reflect(calvex::ClassBuilder<EditorTool>& r)
{
    r.Attr<RunInEditorAttribute>();
}

// The run-in-editor marker sits on EditorTool alone.
void EditorToolChild::Reflect(calvex::ClassBuilder<EditorToolChild>&)
{
}

void Inspector::Reflect(calvex::ClassBuilder<Inspector>&)
{
}

calvex::AssemblyEntry GetAttributeScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"AttributeScriptTests.dll", &RegisterAssembly};
}
} // namespace AttributeScriptTests
