// skavo-bench and skavo-texinfo read the program's textures from the working
// directory. When it holds none of them, or only some, they say so on
// standard error instead of drawing or describing nothing as if all was well.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder holding links to the build's textures, all but those
// named in `leaveOut` (every one when it is "*").
std::string textureFolder(const std::string& name, const std::string& leaveOut)
{
    const fs::path folder = fs::path(testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (leaveOut == "*") return folder;
    for (const auto& entry : fs::directory_iterator(SKAVO_DATA_DIR)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".png" && (" " + leaveOut + " ").find(" " + file + " ") == std::string::npos)
            fs::create_symlink(entry.path(), folder / file);
    }
    return folder;
}

ToolRun runIn(const std::string& folder, const std::string& command)
{
    return runCommand("cd '" + folder + "' && " + command, folder + "/../texture_folder_out.txt",
                      folder + "/../texture_folder_err.txt");
}

TEST(TextureFolder, TexinfoSaysWhenTheFolderHoldsNoTexture)
{
    const std::string texinfo = SKAVO_TEXINFO;
    const struct {
        const char* leaveOut;
        const char* errors;
    } cases[] = {
        {"*", "skavo-texinfo: the working directory holds none of the program's 69 textures\n"},
        {"sun32.png", ""},  // the others are here: the right folder, one file gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        const ToolRun run = runIn(textureFolder("texinfo-folder", c.leaveOut), texinfo + " sun32.png");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "sun32.png name=0 (missing)\n");
        EXPECT_EQ(run.err, c.errors);
    }
}

TEST(TextureFolder, BenchNamesMissingTexturesAndFallsBackToTheBuild)
{
    const std::string bench = std::string(SKAVO_BENCH) + " --frames 1 --warmup 1 --scene empty";
    const struct {
        const char* leaveOut;
        std::string errors;
    } cases[] = {
        {"logo.png txt-65.png", "skavo-bench: 2 of the 69 textures are missing (logo.png first); "
                                "the scenes are drawn without them\n"},
        {"*", "skavo-bench: no textures in the working directory; reading them from " SKAVO_DATA_DIR "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        const ToolRun run = runIn(textureFolder("bench-folder", c.leaveOut), bench);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.errors);
        EXPECT_EQ(run.out.rfind("startup_ms=", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\nscene=empty frames=1 "), std::string::npos) << run.out;
    }
}

// Started where there are no textures, it enters the data folder; the
// recording named by a relative path is still made where it was started.
TEST(TextureFolder, BenchRecordsWhereItWasStarted)
{
    const std::string folder = textureFolder("bench-record", "*");
    const std::string inData = std::string(SKAVO_DATA_DIR) + "/bench-record.rec";
    std::remove(inData.c_str());
    const ToolRun run = runIn(folder, std::string(SKAVO_BENCH) + " --frames 1 --warmup 1 --scene empty --record bench-record.rec");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nrecorded frames="), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(folder + "/bench-record.rec")) << "no recording where it was started";
    EXPECT_FALSE(fs::exists(inData)) << "the recording went into the data folder";
    std::remove(inData.c_str());
}

}  // namespace
