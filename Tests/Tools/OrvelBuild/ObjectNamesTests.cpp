/*
 * Checks how a name written in a manifest becomes the local id of an object. One shared set of
 * names is resolved under different field types: the first test covers lookups that return an id
 * or report an unknown name, the second the references that throw a ManifestError, and the third
 * references given as a table of object and component. A boolean argument tells an early pass,
 * where an unknown name gives 0 and raises a flag, from the final pass, where it throws. The
 * fixture registers engine classes first, since a field type is matched against an object's class.
 */
#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tools/OrvelBuild/FieldEncoder.h"
#include "Tools/OrvelBuild/ObjectNames.h"

#include <gtest/gtest.h>

namespace
{
// Two files: file 3 holds Hero (game object 10, transform 12, scripts Spinner 14 and Mover 16), two
// game objects named Twin (lines 5 and 9) and a game object Crate (60, 62); file 4 holds Coin (40, 42),
// listed as the asset CoinPrefab. The material Crate (50) shares the game object's name; Sky (70) is a
// Texture2D.
ObjectNames MakeNames()
{
    ObjectNames names;
    // The numbers are the file, then the ids of the game object and of its transform. A field of
    // type Transform therefore gets 12 from the name Hero, where a GameObject field gets 10.
    names.AddGameObject(3, "Hero", 10, 12);
    names.AddBehaviour(10, "Spinner", 14, nullptr);
    names.AddBehaviour(10, "Mover", 16, nullptr);
    names.AddGameObject(3, "Twin", 20, 22, 5);
    names.AddGameObject(3, "Twin", 30, 32, 9);
    names.AddGameObject(3, "Crate", 60, 62);
    names.AddGameObject(4, "Coin", 40, 42);
    // The asset name points at the game object 40, so a field that wants a component goes on to
    // what was added for that object: CoinPrefab as a Transform gives 42.
    names.AddAsset("CoinPrefab", 40);
    names.AddObjectAsset("Crate", 50, "Material");
    names.AddObjectAsset("Sky", 70, "Texture2D");
    return names;
}

// The texture classes registered, so a Texture field knows a Texture2D answers it.
class ObjectNamesTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The classes have to be registered before SetUpClassRegistry works over them. TearDown
        // undoes the steps in the opposite order.
        RegisterBaseClassesSubsystem();
        RegisterTexturesSubsystem();
        Object::SetUpClassRegistry();
    }
    void TearDown() override
    {
        Object::TearDownClassRegistry();
        FreshObjectRegistry::TearDown();
    }
};

TEST_F(ObjectNamesTest, TheFieldsTypePicksWhatOfTheNamedGameObjectIsMeant)
{
    const ObjectNames names = MakeNames();
    const struct
    {
        const char* name;
        const char* type;
        int32_t expected;
        // An empty name and an unknown one both give 0. The flag alone tells a reference left
        // empty on purpose from one that found nothing.
        bool unknown;
    } cases[] = {
        {"Hero", "PPtr<$GameObject>", 10, false},
        {"Hero", "PPtr<Object>", 10, false},
        {"Hero", "PPtr<$Transform>", 12, false},
        {"Hero", "PPtr<Component>", 12, false},
        {"Hero", "PPtr<$Mover>", 16, false},
        {"Hero", "PPtr<$MonoBehaviour>", 14, false},
        {"", "PPtr<$GameObject>", 0, false},
        {"CoinPrefab", "PPtr<$Transform>", 42, false},
        {"Coin", "PPtr<$GameObject>", 0, true}, // another file's object, not an asset
        {"Nobody", "PPtr<$GameObject>", 0, true},
        // The field's type chooses between an asset and a game object of one name.
        {"Crate", "PPtr<Material>", 50, false},
        {"Crate", "PPtr<$GameObject>", 60, false},
        {"Crate", "PPtr<$Transform>", 62, false},
        {"Sky", "PPtr<Texture>", 70, false},
        // Nothing answers yet: an asset made later may.
        {"Hero", "PPtr<Material>", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " as " + c.type);
        // Starts as the opposite of the expected flag, so a Resolve that forgot to write it would
        // fail the case, whichever value is expected.
        bool unknown = !c.unknown;
        EXPECT_EQ(names.Resolve(3, toml::value<std::string>(c.name), c.type, "field", false, unknown),
                  c.expected);
        EXPECT_EQ(unknown, c.unknown);
    }
}

TEST_F(ObjectNamesTest, AmbiguousMismatchedAndNonTextReferencesAreRefused)
{
    const ObjectNames names = MakeNames();
    const struct
    {
        toml::table value;
        const char* type;
        const char* message;
    } cases[] = {
        {toml::table{{"v", "Twin"}}, "PPtr<$GameObject>",
         "several game objects are named \"Twin\" here (lines 5 and 9)"},
        {toml::table{{"v", "Hero"}}, "PPtr<$Camera>", "\"Hero\" has no Camera"},
        {toml::table{{"v", "Crate"}}, "PPtr<Mesh>", "\"Crate\" has no Mesh"},
        {toml::table{{"v", "Sky"}}, "PPtr<Material>", "\"Sky\" is a Texture2D, not a Material"},
        {toml::table{{"v", "Nobody"}}, "PPtr<Material>",
         "no game object here and no asset is named \"Nobody\""},
        {toml::table{{"v", 5}}, "PPtr<$GameObject>", "a reference is the name of a game object or asset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        bool unknown = false;
        try
        {
            // With the final-pass argument true, a name that finds nothing throws instead of
            // raising the flag, so reaching the next line means the reference was taken.
            names.Resolve(3, *c.value.get("v"), c.type, "field", true, unknown);
            ADD_FAILURE() << "accepted";
        }
        catch (const ManifestError& error)
        {
            EXPECT_EQ(error.key, "field");
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(ObjectNamesTest, AComponentIsNamedByItsGameObjectAndClass)
{
    const ObjectNames names = MakeNames();
    const auto part = [](const char* object, const char* component) {
        return toml::table{{"object", object}, {"component", component}};
    };
    bool unknown = false;
    EXPECT_EQ(names.Resolve(3, part("Hero", "Mover"), "PPtr<$Object>", "field", true, unknown), 16);
    EXPECT_EQ(names.Resolve(3, part("Hero", "Spinner"), "PPtr<$Object>", "field", true, unknown), 14);
    EXPECT_EQ(names.Resolve(3, part("Hero", "Transform"), "PPtr<$Component>", "field", true, unknown), 12);
    EXPECT_EQ(names.Resolve(3, part("Hero", "Mover"), "PPtr<$Mover>", "field", true, unknown), 16);
    // Four found components leave the flag false; the lookup of Nobody below is the one that
    // raises it.
    EXPECT_FALSE(unknown);
    // An object not named yet may come further down the file: known only to the final pass.
    EXPECT_EQ(names.Resolve(3, part("Nobody", "Mover"), "PPtr<$Object>", "field", false, unknown), 0);
    EXPECT_TRUE(unknown);

    const struct
    {
        toml::table value;
        const char* type;
        const char* message;
    } cases[] = {
        {part("Hero", "Camera"), "PPtr<$Object>", "\"Hero\" has no Camera"},
        {part("Nobody", "Mover"), "PPtr<$Object>", "no game object here is named \"Nobody\""},
        {part("Twin", "Mover"), "PPtr<$Object>", "several game objects are named \"Twin\""},
        {part("Hero", "Spinner"), "PPtr<$Mover>", "the field takes a Mover, not a Spinner"},
        {toml::table{{"object", "Hero"}}, "PPtr<$Object>", "a reference to a component is"},
        {toml::table{{"object", "Hero"}, {"component", 3}}, "PPtr<$Object>", "a reference to a component is"},
        {toml::table{{"object", "Hero"}, {"component", "Mover"}, {"extra", 1}}, "PPtr<$Object>",
         "a reference to a component is"},
    };
    // These tables go through the final pass too. The messages are matched as parts, so the line
    // numbers of the twins may follow the quoted text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            names.Resolve(3, c.value, c.type, "field", true, unknown);
            ADD_FAILURE() << "accepted";
        }
        catch (const ManifestError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}
} // namespace
