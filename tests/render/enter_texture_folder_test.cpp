// The program reads its textures from the working directory; when that
// lacks them, it enters the first data folder beside the program that holds
// all of them, or (started where there are none) any. A folder that exists
// but holds too few is passed over, and when none holds enough the program
// stays where it was started, so that what it says about the missing
// textures names the folder the player chose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "render/resources.h"
#include "render/texture_folder.h"

namespace fs = std::filesystem;

namespace {

// FOLDER holding the first COUNT of the 69 texture files (empty files: only
// their names are looked at here), the named ones first.
void fillFolder(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        if (i < namedTextureCount) {
            std::snprintf(name, sizeof name, "%s", namedTextureFiles[i].fileName);
        } else {
            glyphFileName(name, glyphFirstCode + i - namedTextureCount);
        }
        std::ofstream(folder / name).put('\n');
    }
}

std::string workingDirectory()
{
    return fs::current_path().lexically_normal().string();
}

TEST(TextureFolder, EntersTheFirstFolderBesideTheProgramThatHoldsAny)
{
    const fs::path root = fs::absolute(fs::path(testing::TempDir()) / "texture-folder");
    fs::remove_all(root);
    fs::create_directories(root / "started");
    fs::create_directories(root / "program");
    fillFolder(root / "empty", 0);
    fillFolder(root / "some", 3);
    fillFolder(root / "all", textureFileCount);
    fillFolder(root / "program" / "beside", textureFileCount);
    const std::string programFolder = (root / "program").string() + "/";

    const int all = textureFileCount;
    const struct {
        const char* name;
        const char* folders[5];
        int atLeast;
        int readable;
        fs::path entered;  // relative to root
    } cases[] = {
        {"a missing and an empty folder are passed over", {"../gone", "../empty", "../some", "../all", nullptr}, 1,
         3, "some"},
        {"the first that holds any wins", {"../all", "../some", nullptr}, 1, all, "all"},
        {"a folder inside the program's", {"../empty", "beside", nullptr}, 1, all, "program/beside"},
        {"none holds any: the working directory stays", {"../gone", "../empty", ".", nullptr}, 1, 0, "started"},
        {"no folder to look in", {nullptr}, 1, 0, "started"},
        {"all wanted: a folder with some is passed over", {"../some", "../all", nullptr}, all, all, "all"},
        {"all wanted, none holds all: the working directory stays", {"../some", "../empty", nullptr}, all, 0,
         "started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(root / "started");
        char missing[32] = "stale";
        EXPECT_EQ(enterTextureFolder(programFolder.c_str(), c.folders, c.atLeast, missing), c.readable);
        EXPECT_EQ(workingDirectory(), (root / c.entered).lexically_normal().string());
        // The first missing file is that of the folder in use.
        const std::string expectedMissing = c.readable == textureFileCount ? "" : namedTextureFiles[c.readable].fileName;
        EXPECT_EQ(std::string(missing), expectedMissing);
        EXPECT_EQ(readableTextureFiles(missing), c.readable);
    }
}

}  // namespace
