/*
 * Builds the tour application's bundle with the build tool, plays it with the player in separate
 * processes and checks the text logs they leave. The first test plays one bundle twice on the same
 * documents folder; the second plays copies that differ in their identifier and compares the
 * preference stores found on disk. Each test works in a temporary folder of its own and reads what
 * it needs into strings before removing it. The order of the runs matters, because later runs read
 * what earlier ones stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace
{
// A file that cannot be opened gives an empty string, so a missing log shows up as a missing line
// in the checks.
std::string Read(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A failed ASSERT leaves only this helper, so the calling test goes on to its other checks.
void ExpectInOrder(const std::string& log, std::initializer_list<const char*> lines)
{
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        // The next search starts at this match and not after it, so a line may begin where the one
        // before it began but never earlier.
        at = found;
    }
}

// The application script in a scene built by orvel-build, played twice by
// the player on one documents folder with only LANG naming a language: the
// fixed answers both times, the preferences written by the first run and read
// back by the second.
TEST(TourAppScript, LogsTheApplicationAndKeepsItsPreferencesFromOneRunToTheNext)
{
    // mkdtemp writes the folder's unique name over the six X characters, so this has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/orvel-tourapp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string manifest = std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/manifest-tour-app.toml";
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                              "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const auto play = [&](const char* logName)
    {
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so they are unset; otherwise
        // the caller's environment could change the language the script logs.
        const std::string run =
            "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=pt_BR.UTF-8 ORVEL_DOCUMENTS_DIR='" + folder +
            "/Documents' '" + ORVEL_PLAYER_TOOL + "' '" + folder +
            "/Bundle' --headless --frames 3 --quiet --log '" + folder + "/" + logName + "' >/dev/null 2>&1";
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns the
        // log.
        EXPECT_EQ(std::system(run.c_str()), 0) << run;
        return Read(folder + "/" + logName);
    };
    const std::string first = play("first.txt");
    const std::string second = play("second.txt");
    // Both logs are in memory by now, so the folder can go before the checks and a failing one
    // leaves nothing behind.
    std::system(("rm -rf '" + folder + "'").c_str());

    for (const std::string& log : {first, second})
        ExpectInOrder(log, {
                               "app: orvelVersion = 5.3.1f1",
                               "app: platform = 8",
                               "app: isPlaying = true, isEditor = false, isWebPlayer = false",
                               "app: bundleIdentifier = com.orvel.samples.tourapp",
                               "app: systemLanguage = 28",
                               "app: persistentDataPath set = true",
                               "app: deviceType = 1",
                               "app: systemMemorySize above 0 = true",
                           });
    ExpectInOrder(first, {"prefs: first run", "prefs: volume as int = 7"});
    ExpectInOrder(second, {"prefs: runs = 1, volume = 0.50, player_name = Ada"});
}

// Without a documents folder given, each game keeps its preferences in a
// folder named by its bundle identifier: a second game starts afresh and the
// first one finds its own counter again. An identifier holding path
// characters names one folder inside the player's, nothing above it.
TEST(TourAppScript, EachBundleIdentifierKeepsItsOwnStore)
{
    char pattern[] = "/tmp/orvel-tourapp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string manifest = std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/manifest-tour-app.toml";
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                              "/Game' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    // Built once and copied, so the three bundles differ only in the identifier appended below.
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    // The last identifier read counts: each copy appends its own.
    for (const char* other : {"Other", "Escape"})
        ASSERT_EQ(std::system(("cp -r '" + folder + "/Game' '" + folder + "/" + other + "'").c_str()), 0);
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // player starts.
    std::ofstream(folder + "/Other/Info.txt", std::ios::app) << "CFBundleIdentifier = com.example.other\n";
    std::ofstream(folder + "/Escape/Info.txt", std::ios::app) << "CFBundleIdentifier = ../../../escaped\n";
    const std::string players = folder + "/data/orvel-player";
    const auto play = [&](const char* bundle)
    {
        const std::string log = folder + "/" + bundle + ".txt";
        // With ORVEL_DOCUMENTS_DIR unset, the stores land under XDG_DATA_HOME, which points into
        // the temporary folder and keeps the user's own data out of the test.
        const std::string run = "env -u ORVEL_DOCUMENTS_DIR XDG_DATA_HOME='" + folder + "/data' '" +
                                ORVEL_PLAYER_TOOL + "' '" + folder + "/" + bundle +
                                "' --headless --frames 3 --quiet --log '" + log + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << run;
        return Read(log);
    };
    // Other has to run between the two Game runs: the second one then shows that Other left the
    // counter of Game alone.
    const std::string game = play("Game");
    const std::string other = play("Other");
    const std::string again = play("Game");
    const std::string escaped = play("Escape");
    const std::string listed = folder + "/listed.txt";
    // Listing from inside the data folder gives paths without the random folder name, and sorting
    // gives them a fixed order.
    std::system(("cd '" + folder + "/data' && find . -name PlayerPrefs | sort >'" + listed + "'").c_str());
    const std::string stores = Read(listed);
    std::system(("rm -rf '" + folder + "'").c_str());

    ExpectInOrder(game, {"prefs: first run"});
    ExpectInOrder(other, {"app: bundleIdentifier = com.example.other", "prefs: first run"});
    // The comma ends the number, so a count of 10 or 12 would not match.
    ExpectInOrder(again, {"prefs: runs = 1,"});
    ExpectInOrder(escaped, {"prefs: first run"});
    // The nine characters before "escaped" in "../../../escaped" become "_._.__.__": the three
    // slashes and three of the six dots turn into underscores, so no separator and no ".." is
    // left.
    EXPECT_EQ(stores, "./orvel-player/_._.__.__escaped/PlayerPrefs\n"
                      "./orvel-player/com.example.other/PlayerPrefs\n"
                      "./orvel-player/com.orvel.samples.tourapp/PlayerPrefs\n");
}
} // namespace
