/*
 * Checks file storage, preferences, text resources and application facts against a real directory.
 * The fixture gives each of its tests an empty folder and makes it the data path before the body
 * runs. Storage, Preferences, TextResources and Application keep static state, so tests reload or
 * undo what they changed. Calling Preferences::Load again stands in for a restart, since it takes
 * the values from the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/Application.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/storage/TextResources.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so two tests of this fixture do not share
        // files.
        dir = fs::temp_directory_path() /
              ("pelkira-storage-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run go first. The folder is then missing, so SetDataPath has to
        // create it.
        fs::remove_all(dir);
        ASSERT_TRUE(Storage::SetDataPath(dir.string()));
    }
    void TearDown() override {
        // Roots are static, and one left behind would point the next test at a deleted folder.
        TextResources::ClearRoots();
        fs::remove_all(dir);
    }
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    fs::path dir;
};

TEST_F(TempDir, DataPathIsCreatedAndEndsInASlash) {
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(Storage::dataPath().back(), '/');
    EXPECT_EQ(Storage::PathFor("a.pelkira"), Storage::dataPath() + "a.pelkira");
}

TEST_F(TempDir, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    std::string path = Storage::PathFor("save.pelkira");
    ASSERT_TRUE(Storage::WriteFileAtomic(path, "first"));
    // The length is given because a plain literal would end at the zero byte: 6 + 1 + 5 = 12
    // bytes, all of which must survive.
    ASSERT_TRUE(Storage::WriteFileAtomic(path, std::string("second\0bytes", 12)));
    EXPECT_EQ(*Storage::ReadFile(path), std::string("second\0bytes", 12));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A missing folder makes the write fail instead of being created.
    EXPECT_FALSE(Storage::WriteFileAtomic((dir / "no/such/folder/x").string(), "x"));
    EXPECT_FALSE(Storage::ReadFile((dir / "missing").string()));
}

TEST_F(TempDir, PreferencesSurviveAReloadAndClearingEmptiesThem) {
    Preferences::Load();
    // The value holds an equals sign, a backslash and a line break, and must come back unchanged.
    // No save call follows, so the setters themselves have to reach the file.
    Preferences::SetString("name", "a=b\\c\nd");
    Preferences::SetInt("level", -12);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::Load();  // read back from the file
    EXPECT_EQ(Preferences::GetString("name"), "a=b\\c\nd");
    EXPECT_EQ(Preferences::GetInt("level"), -12);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetInt("name", 7), 7);  // not a number: the fallback
    EXPECT_FALSE(Preferences::HasKey("other"));
    Preferences::DeleteKey("level");
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("level"));
    EXPECT_TRUE(Preferences::HasKey("name"));
    Preferences::DeleteAll();
    // Checked before and after loading, so both the values in memory and the file are covered.
    EXPECT_FALSE(Preferences::HasKey("name"));
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("name"));
    EXPECT_EQ(*Storage::ReadFile(Preferences::FilePath()), "");
}

TEST_F(TempDir, TextResourcesAreListedAndReadByNameFirstFolderFirst) {
    Write(dir / "baked/slices/meadow_01.json", "baked meadow");
    Write(dir / "authored/slices/meadow_01.json", "authored meadow");
    Write(dir / "authored/slices/cave_02.json", "cave");
    Write(dir / "authored/notes.txt", "notes");
    // The order of adding is the priority: both folders hold meadow_01, and the baked one wins.
    TextResources::AddRoot((dir / "baked").string());
    TextResources::AddRoot((dir / "authored").string());
    // Four files give three names: extensions are dropped, the duplicate is merged and the list is
    // sorted.
    EXPECT_EQ(TextResources::Names(),
              (std::vector<std::string>{"notes", "slices/cave_02", "slices/meadow_01"}));
    EXPECT_EQ(TextResources::Names("slices"),
              (std::vector<std::string>{"slices/cave_02", "slices/meadow_01"}));
    EXPECT_EQ(*TextResources::Read("slices/meadow_01"), "baked meadow");
    EXPECT_EQ(*TextResources::Read("slices/cave_02"), "cave");
    EXPECT_TRUE(TextResources::Exists("notes"));
    EXPECT_FALSE(TextResources::Read("slices/none"));
    // Seen from the authored folder this path leads to an existing file, so the refusal comes from
    // the step upwards, not from a missing file.
    EXPECT_FALSE(TextResources::Read("../baked/slices/meadow_01"));
    EXPECT_TRUE(TextResources::Names("nothing-here").empty());
}

TEST(ApplicationFacts, UrlOpenerIsReplaceableAndPauseIsToldOncePerChange) {
    struct Recorder : UrlOpener {
        std::vector<std::string>* urls;
        bool Open(const std::string& u) override {
            urls->push_back(u);
            return true;
        }
    };
    std::vector<std::string> urls;
    auto rec = std::make_unique<Recorder>();
    rec->urls = &urls;
    auto previous = Application::SetUrlOpener(std::move(rec));
    EXPECT_TRUE(Application::OpenURL("https://example.org/pelkira"));
    EXPECT_EQ(urls, std::vector<std::string>{"https://example.org/pelkira"});
    // The recorder points at a local vector, so it must not stay installed after the test.
    Application::SetUrlOpener(std::move(previous));

    struct Listener : PauseListener {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    } listener;
    Application::AddPauseListener(&listener);
    Application::AddPauseListener(&listener);  // once only
    // Repeating a state is silent, so true, true, false reaches the listener as true, false.
    Application::SetPaused(true);
    Application::SetPaused(true);
    Application::SetPaused(false);
    // Listeners are held by pointer, so this local one has to leave before it goes out of scope.
    // The two changes after it must not be recorded.
    Application::RemovePauseListener(&listener);
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));

    EXPECT_STRNE(Application::version(), "");
    EXPECT_NE(std::string(Application::version()), "0.0.0");  // it comes from the build
}

}  // namespace
}  // namespace pk
