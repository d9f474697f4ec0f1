/*
 * Checks the shell folder helpers against the live system. Special folders either resolve to an
 * existing directory without a trailing backslash or give empty text. The temporary folder ends
 * with a backslash, and currentDirectory follows the process working directory. deleteTree runs on
 * real trees inside a TempDir, testing both what it removes and the inputs it must refuse while
 * leaving files in place.
 */
#include "win32/platform/folders.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "win32/platform/text.h"

namespace keltarn::win32 {
namespace {

namespace fs = std::filesystem;
using keltarn::testing::TempDir;

// For a missing path GetFileAttributesW answers INVALID_FILE_ATTRIBUTES, which has every bit set,
// the directory bit included, so that value must be ruled out before the bit test.
bool isDirectory(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates or truncates the file with a short content; the temporary stream closes at the end of
// the statement, so the file is complete before the next line runs.
void writeFile(const fs::path& path) { std::ofstream(path) << "keltarn"; }

class ResolvableSpecialFolderTest : public ::testing::TestWithParam<int> {};

TEST_P(ResolvableSpecialFolderTest, IsAnExistingFolderWithoutTrailingBackslash) {
    const std::u16string path = specialFolderPath(GetParam());
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.back(), u'\\');
    EXPECT_TRUE(isDirectory(path));
}

// CSIDL_PERSONAL is among them because some systems answer it with a trailing backslash.
INSTANTIATE_TEST_SUITE_P(Folders, ResolvableSpecialFolderTest,
                         ::testing::Values(CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PERSONAL, CSIDL_APPDATA, CSIDL_FONTS,
                                           CSIDL_PROGRAM_FILES, CSIDL_COMMON_APPDATA));

class UnresolvableSpecialFolderTest : public ::testing::TestWithParam<int> {};

TEST_P(UnresolvableSpecialFolderTest, GivesEmptyText) { EXPECT_EQ(specialFolderPath(GetParam()), u""); }

// 0x7E and -1 name no folder at all; CSIDL_DRIVES and CSIDL_CONTROLS are virtual folders that
// have an item id list but no file-system path.
INSTANTIATE_TEST_SUITE_P(Folders, UnresolvableSpecialFolderTest,
                         ::testing::Values(0x7E, -1, CSIDL_DRIVES, CSIDL_CONTROLS));

// Unlike the special folders, this path is expected to keep its trailing backslash.
TEST(TemporaryFolderPath, IsAnExistingFolderEndingWithBackslash) {
    const std::u16string path = temporaryFolderPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), u'\\');
    EXPECT_TRUE(isDirectory(path));
}

TEST(CurrentDirectory, FollowsTheProcessCurrentDirectory) {
    const fs::path before = fs::current_path();
    TempDir dir;
    fs::current_path(dir.path());
    const std::u16string inside = currentDirectory();
    // The old directory is restored before any check and before dir is destroyed, so the temporary
    // folder is not still the process working directory when it is removed.
    fs::current_path(before);
    EXPECT_EQ(fs::path(toWide(inside)), dir.path());
    // A second call after restoring shows the result is read anew on each call rather than kept
    // from the first one.
    EXPECT_EQ(fs::path(toWide(currentDirectory())), before);
}

TEST(DeleteTree, RemovesFolderWithNestedFilesAndFolders) {
    TempDir dir;
    const fs::path root = dir.path() / "tree";
    fs::create_directories(root / "a" / "b" / "c");
    writeFile(root / "top.txt");
    writeFile(root / "a" / "middle.bin");
    writeFile(root / "a" / "b" / "c" / "deep.dat");
    fs::create_directories(root / "empty");

    EXPECT_TRUE(deleteTree(fromWide(root.wstring())));
    EXPECT_FALSE(fs::exists(root));
    // Only the named root goes; the TempDir folder that held it stays.
    EXPECT_TRUE(fs::exists(dir.path()));
}

TEST(DeleteTree, RemovesASingleFileAndLeavesItsSiblings) {
    TempDir dir;
    writeFile(dir.path() / "gone.txt");
    writeFile(dir.path() / "kept.txt");
    EXPECT_TRUE(deleteTree(fromWide((dir.path() / "gone.txt").wstring())));
    EXPECT_FALSE(fs::exists(dir.path() / "gone.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "kept.txt"));
}

TEST(DeleteTree, MissingPathFailsWithoutAsking) {
    TempDir dir;
    // A path that does not exist counts as failure rather than as nothing left to delete.
    EXPECT_FALSE(deleteTree(fromWide((dir.path() / "never-created").wstring())));
}

TEST(DeleteTree, RefusesWildcards) {
    TempDir dir;
    writeFile(dir.path() / "one.txt");
    writeFile(dir.path() / "two.txt");
    // Both a * pattern and a ? pattern are refused, and neither file they would match is touched.
    EXPECT_FALSE(deleteTree(fromWide((dir.path() / "*").wstring())));
    EXPECT_FALSE(deleteTree(fromWide((dir.path() / "on?.txt").wstring())));
    EXPECT_TRUE(fs::exists(dir.path() / "one.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "two.txt"));
}

TEST(DeleteTree, RefusesRelativeAndEmptyPathsAndEmbeddedTerminators) {
    const fs::path before = fs::current_path();
    TempDir dir;
    fs::create_directories(dir.path() / "sub");
    writeFile(dir.path() / "sub" / "file.txt");
    fs::current_path(dir.path());
    // Both sub and . name real folders under the current directory, yet each is refused because it
    // is not an absolute path.
    EXPECT_FALSE(deleteTree(u"sub"));
    EXPECT_FALSE(deleteTree(u"."));
    EXPECT_FALSE(deleteTree(u""));
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir.path() / "sub" / "file.txt"));

    // A zero inside the path would make the shell read a second path after it.
    std::u16string twoPaths = fromWide((dir.path() / "sub").wstring());
    // The zero is appended as a character so it stays inside the std::u16string instead of ending
    // it.
    twoPaths.push_back(u'\0');
    twoPaths += fromWide((dir.path() / "sub" / "file.txt").wstring());
    EXPECT_FALSE(deleteTree(twoPaths));
    EXPECT_TRUE(fs::exists(dir.path() / "sub" / "file.txt"));
}

}  // namespace
}  // namespace keltarn::win32
