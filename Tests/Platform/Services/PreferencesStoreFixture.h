/*
 * Gives each test a fresh store that is open but has no file on disk yet, and deletes everything
 * once the test ends. The helpers let a test rewrite the store's files and open them again.
 */
#pragma once

#include "Platform/Services/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Points the preferences store at a file of a fresh temporary folder, so
// tests never read or write the user's own store.
class PreferencesStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/orvel-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Path = m_Folder + "/PlayerPrefs";
        ASSERT_EQ(UserDefaultsOpenStore(m_Path.c_str()), UserDefaultsOpenResult::kMissing);
    }
    void TearDown() override
    {
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
    }

    UserDefaultsOpenResult Reopen() { return UserDefaultsOpenStore(m_Path.c_str()); }
    std::string Journal() const { return m_Path + ".journal"; }

    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so callers cannot tell a missing
        // file from an empty one.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string m_Folder;
    std::string m_Path;
};
