/*
 * Covers the stored form of text assets and of the scripts derived from them, including data
 * written by older versions. Small structs imitate a stored layout: a type tree and bytes are
 * generated from them, and ReadStored feeds both to a real script through the tolerant reader. The
 * reader matches fields by the tree, so the version number and the fields left out of a struct
 * decide which conversions take place.
 */
#include "../BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <string_view>

namespace
{
class ScriptAssets : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }

    // The cast relies on T::kClassID naming exactly T. The caller owns the object and ends it with
    // DestroyObjectInstance.
    template <typename T> T* Make()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }
};

// The stored form of a script before version 2: one assembly identifier.
struct LegacyScript
{
    String name{"Old"};
    int32_t executionOrder = 7;
    String className{"Mover"};
    String identifier;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 1 goes into the tree and makes the script read the single identifier through its
        // legacy mapping.
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(executionOrder, "m_ExecutionOrder");
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(identifier, "m_AssemblyIdentifier");
    }
};

// A current script whose stored tree lacks the namespace.
struct NoNamespaceScript
{
    String className{"Mover"};
    String assembly{"Game.dll"};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Carries the same version as a current script, so the absent namespace must not be taken
        // as a sign of old data.
        transfer.SetVersion(4);
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(assembly, "m_AssemblyName");
    }
};

// The tree must describe exactly these bytes, and both must outlive the call, as the reader works
// directly on them. Fields that the tree lacks keep the value the object had before.
void ReadStored(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc)
        .Start(&source, 0, bytes.size());
    object.VirtualTransferSafeRead(reader);
    reader.GetCachedReader().End();
}
} // namespace

TEST_F(ScriptAssets, TextKeepsEveryByteAndStoresTextBeforePath)
{
    auto* text = Make<TextAsset>();
    // The explicit length of 6 matters: built from the pointer alone, the view would end at the
    // first zero byte and hold just "a".
    const std::string_view withZeros("a\0b\0\0c", 6);
    EXPECT_TRUE(text->SetText(withZeros));
    text->SetPathName("Assets/data.bytes");
    EXPECT_TRUE(text->GetScriptClassName().empty());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*text, bytes, 0));
    auto* copy = Make<TextAsset>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
    EXPECT_EQ(copy->GetText().view(), withZeros);
    EXPECT_EQ(copy->GetPathName().view(), "Assets/data.bytes");

    TypeTree tree;
    GenerateObjectTypeTree(*text, tree, 0);
    TypeTreeIterator script = tree.Root().FirstChild().NextSibling();
    EXPECT_STREQ(script.Name(), "m_Script");
    // Both bits of the mask have to be set, hence the comparison with the mask itself.
    EXPECT_EQ(script.GetNode().m_MetaFlag & 0x4000001u, 0x4000001u);
    EXPECT_STREQ(script.NextSibling().Name(), "m_PathName");
    DestroyObjectInstance(text);
    DestroyObjectInstance(copy);
}

TEST_F(ScriptAssets, ScriptNamesAndVersionedForm)
{
    auto* script = Make<MonoScript>();
    EXPECT_TRUE(IsDerivedFromClassID(MonoScript::kClassID, TextAsset::kClassID));
    script->SetClassName("Mover");
    EXPECT_EQ(script->GetScriptFullClassName(), "Mover");
    script->SetNamespace("Game");
    EXPECT_EQ(script->GetScriptFullClassName(), "Game.Mover");
    // Asking through the base type shows that the script overrides the answer; a plain text asset
    // returns an empty name in the test above.
    const TextAsset& asText = *script;
    EXPECT_EQ(asText.GetScriptClassName(), "Mover") << "the text-asset slot answers the class name";

    TypeTree tree;
    GenerateObjectTypeTree(*script, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 4);
    const char* names[] = {"m_Name",      "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName",
                           "m_Namespace", "m_AssemblyName",   "m_IsEditorScript"};
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const char* name : names)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), name);
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsNull()) << "the text-asset fields are not stored";
    // Third child, after the name and the execution order. Its last child being "bytes[15]" shows
    // the hash stored as single numbered bytes, not as an array.
    TypeTreeIterator hash = tree.Root().FirstChild().NextSibling().NextSibling();
    EXPECT_STREQ(hash.TypeName(), "Hash128");
    EXPECT_STREQ(hash.LastChild().Name(), "bytes[15]");
    EXPECT_EQ(tree.Root().LastChild().GetNode().m_MetaFlag & kAlignBytesFlag, 0u)
        << "no alignment after the editor flag";
    DestroyObjectInstance(script);
}

TEST_F(ScriptAssets, VersionOneIdentifierBecomesAssemblyAndNamespace)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The first two identifiers are matched whole and with case, and set both assembly and
    // namespace. Anything else is wrapped, so "Game" becomes "Assembly - Game.dll" and the
    // namespace is left alone. The lower-case spelling falls under this general rule.
    const Case cases[] = {
        {"Orvel Engine Special", "OrvelEngine.dll", "OrvelEngine"},
        {"Orvel Editor Special", "OrvelEditor.dll", "OrvelEditor"},
        {"Game", "Assembly - Game.dll", "Kept"},
        {"orvel engine special", "Assembly - orvel engine special.dll", "Kept"},
    };
    for (const Case& c : cases)
    {
        LegacyScript legacy;
        legacy.identifier = c.identifier;
        TypeTree tree;
        GenerateTypeTree(legacy, "MonoScript", tree, 0);
        dynamic_array<uint8_t> bytes = WriteToBytes(legacy);

        auto* script = Make<MonoScript>();
        // Set before the read, so that "Kept" in the result proves the mapping did not touch the
        // namespace.
        script->SetNamespace("Kept");
        ReadStored(*script, tree, bytes);
        EXPECT_EQ(script->GetAssemblyName().view(), c.assembly) << c.identifier;
        EXPECT_EQ(script->GetNamespace().view(), c.nameSpace) << c.identifier;
        EXPECT_EQ(script->GetExecutionOrder(), 7);
        EXPECT_EQ(script->GetScriptClassName(), "Mover");
        DestroyObjectInstance(script);
    }
}

TEST_F(ScriptAssets, CurrentTreeWithoutNamespaceKeepsItEmpty)
{
    NoNamespaceScript stored;
    TypeTree tree;
    GenerateTypeTree(stored, "MonoScript", tree, 0);
    auto* script = Make<MonoScript>();
    ReadStored(*script, tree, WriteToBytes(stored));
    // An empty namespace must add no leading dot to the full name.
    EXPECT_EQ(script->GetScriptFullClassName(), "Mover");
    EXPECT_EQ(script->GetAssemblyName().view(), "Game.dll") << "no legacy mapping at version 4";
    DestroyObjectInstance(script);
}
