#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
// What the engine asks, by name, about a component class's attributes. Each
// takes a System.Type; a null type has no attributes. The walks over base
// classes stop below MonoBehaviour.
class AttributeHelperEngine : public calvex::MObject
{
    CALVEX_CLASS(AttributeHelperEngine, calvex::MObject);
    // The component types the class requires, as a Type array: null when it
    // requires none. A class directly below MonoBehaviour with one
    // requirement gets that attribute's three slots as they are (nulls
    // included); otherwise the non-null types of every attribute, the class's
    // own first, then its bases'.
    static calvex::Ref<calvex::MObject> GetRequiredComponents(calvex::Ref<calvex::MObject> type);
    // Whether the class or a base carries RunInEditorAttribute itself.
    static bool CheckIsEditorScript(calvex::Ref<calvex::MObject> type);
    // The most basic class of the chain that carries
    // DisallowMultipleInclusionAttribute itself, or null.
    static calvex::Ref<calvex::MObject>
    GetParentTypeDisallowingMultipleInclusion(calvex::Ref<calvex::MObject> type);

private:
    static void StaticInit();
    // One-element arrays of the three attribute classes, made by the class
    // initializer so that each array class exists; nothing reads them.
    static inline calvex::Ref<calvex::MObject> s_DisallowMultipleInclusionArray;
    static inline calvex::Ref<calvex::MObject> s_RunInEditorArray;
    static inline calvex::Ref<calvex::MObject> s_RequiredComponentsArray;
};
} // namespace OrvelEngine
