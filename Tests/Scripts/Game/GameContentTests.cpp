/*
 * Reads the sample's own data files and checks them against the keys and rules the game's code
 * uses, without running the game. Helpers parse a file, walk the manifest's object tree and
 * collect the fields of one script's components; the two tests then compare these with the text
 * table and the item catalogue. The helpers return pointers into the parsed manifest, so its table
 * has to stay alive while they are used. A file that does not parse is reported as a failure and
 * read as an empty table.
 */
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/PrimitiveTexts.h"
#include "Scripts/Game/GameTexts.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// The touch game sample's content: every key a text is asked for under is in its text table with all
// three languages' texts, and every item's price reads as the game reads it.
namespace
{
// The slash at the end is needed, as file names are appended directly.
const std::string kSample = std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/TouchGame/";

toml::table Parse(const std::string& path)
{
    try
    {
        return toml::parse_file(path);
    }
    catch (const toml::parse_error& error)
    {
        // The failure is recorded without ending the test; the caller goes on with an empty table,
        // in which each look-up finds nothing.
        ADD_FAILURE() << path << ":" << error.source().begin.line << ": " << error.description();
        return {};
    }
}

// Every table under the scene objects' tree, children included.
void CollectObjects(const toml::array* objects, std::vector<const toml::table*>& out)
{
    // An object without children gives a null array, which ends the recursion.
    if (objects == nullptr)
        return;
    for (const toml::node& node : *objects)
        if (const toml::table* object = node.as_table())
        {
            // Parents come before their children, in file order. The pointer refers to the parsed
            // table and is no copy.
            out.push_back(object);
            CollectObjects((*object)["children"].as_array(), out);
        }
}

// The fields of every component of the script named, across the manifest's scenes.
std::vector<const toml::table*> ScriptFields(const toml::table& manifest, const std::string& script)
{
    std::vector<const toml::table*> objects, fields;
    if (const toml::array* scenes = manifest["scenes"].as_array())
        for (const toml::node& scene : *scenes)
            CollectObjects(scene.as_table() != nullptr ? (*scene.as_table())["objects"].as_array() : nullptr,
                           objects);
    // Components that have no fields table are left out, so the result may be shorter than the
    // number of components with this script.
    for (const toml::table* object : objects)
        if (const toml::array* components = (*object)["components"].as_array())
            for (const toml::node& component : *components)
                if (component.as_table() != nullptr &&
                    (*component.as_table())["script"].value_or(std::string()) == script)
                    if (const toml::table* f = (*component.as_table())["fields"].as_table())
                        fields.push_back(f);
    return fields;
}

// Each key's three texts; a key listed twice fails, since look-ups would only ever see its first row.
std::map<std::string, std::vector<std::string>> TextTable()
{
    std::map<std::string, std::vector<std::string>> texts;
    const toml::table table = Parse(kSample + "texts.toml");
    const toml::array* entries = table["entries"].as_array();
    EXPECT_NE(entries, nullptr);
    if (entries == nullptr)
        return texts;
    for (const toml::node& node : *entries)
    {
        const toml::table& entry = *node.as_table();
        const std::string key = entry["key"].value_or(std::string());
        // The count is read before the loop below, whose first access creates the key. A repeated
        // key would end up with six texts, but it has already failed here.
        EXPECT_EQ(texts.count(key), 0u) << "listed twice: " << key;
        // An absent column is stored as an empty text, so the check for empty columns reports it
        // as well.
        for (const char* column : {"chineseText", "englishText", "japaneseText"})
            texts[key].push_back(entry[column].value_or(std::string()));
    }
    return texts;
}

TEST(TouchGameContent, EveryKeyTheGameTheSceneAndTheVoicesNameHasThreeTexts)
{
    // A set, so a key named in several places is looked up once.
    std::set<std::string> keys(TouchGame::kItemNameKeys.begin(), TouchGame::kItemNameKeys.end());
    for (const char* key :
         {TouchGame::kFixedLabelAKey, TouchGame::kFixedLabelBKey, TouchGame::kSettingsSecondLabelKey,
          TouchGame::kFixedLabelPairAKey, TouchGame::kSettingsThirdLabelKey, TouchGame::kFixedLabelPairBKey,
          TouchGame::kItemPopupCaptionKey, TouchGame::kNotEnoughCoinsKey, TouchGame::kPurchaseDoneKey,
          TouchGame::kVariantCaptionKey, TouchGame::kVariantScreenTitleKey, TouchGame::kItemLockListTitleKey,
          TouchGame::kDefaultInfoKey, TouchGame::kSettingsSoundEffectKey, TouchGame::kSettingsMusicKey})
        keys.insert(key);
    // The main screen's pop-ups and information buttons.
    keys.insert(TouchGame::kBonusPopupCaptionKeys.begin(), TouchGame::kBonusPopupCaptionKeys.end());
    keys.insert(TouchGame::kBonusLineKeys.begin(), TouchGame::kBonusLineKeys.end());
    keys.insert(TouchGame::kNoticeKeys.begin(), TouchGame::kNoticeKeys.end());
    keys.insert(TouchGame::kInfoTextKeys.begin(), TouchGame::kInfoTextKeys.end());
    const toml::table manifest = Parse(kSample + "TouchGame.toml.in");
    for (const toml::table* fields : ScriptFields(manifest, "KeyedLabel"))
        keys.insert((*fields)["textKey"].value_or(std::string()));
    const toml::table character = Parse(kSample + "../CharacterModel/Sample/character.toml");
    size_t lines = 0;
    if (const toml::array* motions = character["motions"].as_array())
        for (const toml::node& motion : *motions)
            if (const std::optional<std::string> line = (*motion.as_table())["line"].value<std::string>())
            {
                keys.insert(*line);
                ++lines;
            }
    // Without this, a character file that was empty or did not parse would add no keys and the
    // test would pass for the voices without checking any.
    EXPECT_GT(lines, 0u) << "the character's voices name no lines";

    const std::map<std::string, std::vector<std::string>> texts = TextTable();
    for (const std::string& key : keys)
    {
        const auto found = texts.find(key);
        // The test ends at the first key without a row, because the loop below reads through the
        // iterator. Empty columns only add failures, so all of those for the keys reached are
        // listed.
        ASSERT_NE(found, texts.end()) << "texts.toml has no row for " << key;
        for (const std::string& text : found->second)
            EXPECT_FALSE(text.empty()) << "a column of " << key << " is empty";
    }
}

TEST(TouchGameContent, EveryItemsPriceReadsAsADecimalNumber)
{
    // The prices are parsed by the script runtime's own integer type, so the runtime has to be up
    // first.
    calvextest::EnsureTestRuntime();
    const toml::table manifest = Parse(kSample + "TouchGame.toml.in");
    const std::vector<const toml::table*> catalogs = ScriptFields(manifest, "ItemCatalog");
    ASSERT_EQ(catalogs.size(), 1u);
    const toml::array* records = (*catalogs[0])["records"].as_array();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 9u);
    for (size_t type = 0; type < records->size(); ++type)
    {
        const toml::table& record = *(*records)[type].as_table();
        // Records must stand in the order of their types, so record 3 has type 3. A record without
        // a type reads as -1 and matches no position.
        EXPECT_EQ(record["type"].value_or(-1), int64_t(type));
        const std::string price = record["priceText"].value_or(std::string());
        try
        {
            // Opened inside the try block for each item, so a raised exception closes the scope
            // before the handler runs and the next item starts with a new one.
            calvex::InvocationScope invocation;
            // An empty price is a free item; any other is read as the shop reads it.
            if (!price.empty())
                calvex::Int32::Parse(calvex::String::FromUtf8(price));
        }
        catch (const calvex::ManagedThrow&)
        {
            ADD_FAILURE() << "item " << type << "'s price \"" << price << "\" does not parse";
        }
    }
}
} // namespace
