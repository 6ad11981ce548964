/*
 * Copies the serialized state of one object onto another, directly with CopySerialized and by way
 * of a byte array with WriteObjectToVector and ReadObjectFromVector. The fixture registers the
 * included classes, creates objects through New and destroys them when the test ends. Two local
 * classes make the results visible: one records its AfterLoad calls, the other changes its field
 * list per object. The tests cover what a copy carries over, what it leaves alone, and how
 * mismatched types and short data are refused.
 */
#include "../BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <vector>

namespace
{
class CopiedBehaviour : public MonoBehaviour
{
public:
    CopiedBehaviour(int32_t label, CreationMode mode) : MonoBehaviour(label, mode) {}
    // Records the mode instead of calling the base class, so a test sees how many calls came and
    // with which value.
    void AfterLoad(int32_t mode) override { afterLoadModes.push_back(mode); }
    std::vector<int32_t> afterLoadModes;
};

// A class whose layout depends on the object, as a script component's does on its script.
class ShapedObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 251;
    ShapedObject(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    bool HasPerObjectLayout(const Object&) const override { return true; }

    // The field list follows the object's own extended flag: m_Value alone, or m_Value and
    // m_Extra. The flag itself is not transferred, so a copy never changes the destination's
    // layout.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
        if (extended)
            transfer.Transfer(extra, "m_Extra");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    bool extended = false;
    int32_t value = 0;
    int32_t extra = 0;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(ShapedObject)

class SerializedObjectCopy : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        // The base fixture's registry comes first, then the classes are registered into it, and
        // only then is the class registry set up from them.
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }

    template <typename T> T* New()
    {
        auto* object = static_cast<T*>(ProduceObject<T>(kMemBaseObject, kCreationModeNormal));
        // The object needs an instance ID before others can refer to it, as the PPtr to the script
        // does below.
        Object::RegisterWithNewInstanceID(object);
        m_Objects.push_back(object);
        return object;
    }

    void TearDown() override
    {
        // The fixture owns what New returned, so a test must not destroy those objects itself.
        // They go before the base fixture takes the registry down.
        for (Object* object : m_Objects)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

private:
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(SerializedObjectCopy, ComponentCopyKeepsTheDestinationsOwnerAndIsToldAfterLoad)
{
    CopiedBehaviour* source = New<CopiedBehaviour>();
    CopiedBehaviour* destination = New<CopiedBehaviour>();
    MonoScript* script = New<MonoScript>();
    Orvel::GameObject* sourceOwner = New<Orvel::GameObject>();
    Orvel::GameObject* destinationOwner = New<Orvel::GameObject>();
    source->SetName("Mover");
    source->SetGameObjectInternal(sourceOwner);
    source->SetEnabled(false);
    source->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    // A different owner from the source's, so the check below would fail if the copy carried the
    // owner reference along.
    destination->SetGameObjectInternal(destinationOwner);

    EXPECT_TRUE(CopySerialized(*source, *destination));
    EXPECT_EQ(destination->GetGameObject(), destinationOwner);
    EXPECT_FALSE(destination->GetEnabled());
    EXPECT_EQ(destination->GetScript().GetInstanceID(), script->GetInstanceID())
        << "references keep their IDs";
    // Detached so that GetName answers with the copied string rather than going through the owner,
    // which was never given a name.
    destination->SetGameObjectInternal(nullptr);
    EXPECT_STREQ(destination->GetName(), "Mover") << "the component's own name, used without an owner";
    // Exactly one call, with mode 4, on the destination; the source is only read and gets none.
    EXPECT_EQ(destination->afterLoadModes, (std::vector<int32_t>{4}));
    EXPECT_TRUE(source->afterLoadModes.empty());
}

TEST_F(SerializedObjectCopy, RefusesObjectsOfOtherClassesOrLayouts)
{
    CopiedBehaviour* behaviour = New<CopiedBehaviour>();
    MonoScript* script = New<MonoScript>();
    script->SetName("Script");
    {
        PrintedLogCapture log;
        EXPECT_FALSE(CopySerialized(*behaviour, *script));
        EXPECT_EQ(log.Count("Source and Destination Types do not match"), 1);
    }
    EXPECT_STREQ(script->GetName(), "Script");

    ShapedObject* extended = New<ShapedObject>();
    ShapedObject* plain = New<ShapedObject>();
    // Both objects have the same class, but this one now transfers two fields and the other one,
    // so the refusal comes from the layout alone.
    extended->extended = true;
    extended->value = 7;
    {
        PrintedLogCapture log;
        EXPECT_FALSE(CopySerialized(*extended, *plain));
        EXPECT_EQ(log.Count("Source and Destination Types do not match"), 1);
    }
    EXPECT_EQ(plain->value, 0) << "nothing is copied after a failed type check";

    // With the flag set on both, the layouts match and the same copy succeeds.
    plain->extended = true;
    EXPECT_TRUE(CopySerialized(*extended, *plain));
    EXPECT_EQ(plain->value, 7);
}

TEST_F(SerializedObjectCopy, MemoryRoundTripAndTruncatedData)
{
    MonoScript* script = New<MonoScript>();
    script->SetName("Mover");
    // A negative value, so the sign has to survive the round trip as well.
    script->SetExecutionOrder(-30);
    script->SetClassName("Mover");
    script->SetNamespace("Game.Motion");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*script, bytes, 0));

    MonoScript* copy = New<MonoScript>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
    EXPECT_STREQ(copy->GetName(), "Mover");
    EXPECT_EQ(copy->GetExecutionOrder(), -30);
    EXPECT_EQ(copy->GetScriptFullClassName(), "Game.Motion.Mover");

    // Shortens the bytes that were just read successfully, so the missing last 6 are the only
    // difference. The read then has to return false and log one error.
    bytes.resize(bytes.size() - 6);
    MonoScript* truncated = New<MonoScript>();
    // Starts after the successful read, so the count covers the truncated one alone.
    PrintedLogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*truncated, bytes, 0));
    EXPECT_EQ(log.Count("Error while reading serialized data."), 1);
}
