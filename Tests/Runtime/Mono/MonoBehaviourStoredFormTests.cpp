/*
 * Checks how script components and script assets sit in the class hierarchy and what a component
 * looks like when stored. The fixture fills the class registry, objects are produced by class ID,
 * and the same component then goes through type tree generation and a binary write so that names,
 * types and byte offsets can be compared.
 */
#include "../BaseClasses/ObjectTestSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstring>

namespace
{
class MonoBehaviourStoredForm : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }
};
} // namespace

TEST_F(MonoBehaviourStoredForm, RegisteredUnderTheirEngineBases)
{
    EXPECT_TRUE(IsDerivedFromClassID(MonoBehaviour::kClassID, 8)) << "Behaviour";
    EXPECT_TRUE(IsDerivedFromClassID(MonoBehaviour::kClassID, 2)) << "Component";
    EXPECT_TRUE(IsDerivedFromClassID(MonoScript::kClassID, 49)) << "TextAsset";
    EXPECT_TRUE(IsDerivedFromClassID(MonoScript::kClassID, 130)) << "NamedObject";

    // Objects made here belong to the test, which hands each back through DestroyObjectInstance.
    Object* behaviour = Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    Object* script = Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(Object::ClassNameOf(behaviour), "MonoBehaviour");
    EXPECT_STREQ(Object::ClassNameOf(script), "MonoScript");
    DestroyObjectInstance(behaviour);
    DestroyObjectInstance(script);
}

TEST_F(MonoBehaviourStoredForm, BehaviourStoresItsScriptAfterTheBehaviourPart)
{
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    behaviour->SetScriptReference(PPtr<MonoScript>(-42));
    behaviour->SetName("Mover");

    TypeTree tree;
    GenerateObjectTypeTree(*behaviour, tree, 0);
    EXPECT_STREQ(tree.Root().TypeName(), "MonoBehaviour");
    const char* names[] = {"m_GameObject", "m_Enabled", "m_Script", "m_Name"};
    const char* types[] = {"PPtr<GameObject>", "UInt8", "PPtr<MonoScript>", "string"};
    TypeTreeIterator child = tree.Root().FirstChild();
    for (int i = 0; i < 4; ++i, child = child.NextSibling())
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), names[i]);
        EXPECT_STREQ(child.TypeName(), types[i]);
    }
    // After four steps the iterator must be exhausted, so a fifth stored field would fail here
    // even if the first four still matched.
    EXPECT_TRUE(child.IsNull());
    TypeTreeIterator enabled = tree.Root().FirstChild().NextSibling();
    EXPECT_NE(enabled.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    // Comparing the masked value with the whole mask demands all of its bits; a test for nonzero
    // would pass with just one.
    EXPECT_EQ(tree.Root().FirstChild().GetNode().m_MetaFlag & 0x10041u, 0x10041u) << "a hierarchy link";

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*behaviour, bytes, 0));
    // Owner reference 12, enabled byte padded to 4, script reference 12, name length 4, then the
    // five letters of "Mover" padded to 8: 40 bytes in all.
    ASSERT_EQ(bytes.size(), 12u + 4u + 12u + 4u + 8u);
    int32_t scriptField;
    // Offset 16 is the 12-byte owner reference plus the padded enabled flag.
    std::memcpy(&scriptField, bytes.data() + 16, 4);
    EXPECT_EQ(scriptField, -42) << "the script reference sits 16 bytes in";

    TypeTree copyTree;
    // With this flag the owner reference drops out of the tree, so the enabled flag moves up to
    // first child.
    GenerateObjectTypeTree(*behaviour, copyTree, kIgnoreHierarchyLinks);
    EXPECT_STREQ(copyTree.Root().FirstChild().Name(), "m_Enabled") << "copies leave the owner out";
    DestroyObjectInstance(behaviour);
}
