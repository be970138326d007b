// The standard PNG test suite (tests/data/pngsuite, with its licence) through
// the loader: every file whose name starts with x is corrupt and must be
// refused, every other one must load.
#include "render/png_loader.h"

#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(PngSuite, RefusesTheCorruptFilesAndLoadsAllOthers)
{
    ASSERT_TRUE(ensureGlContext()) << "no GL context (set DISPLAY)";
    const std::filesystem::path suite = std::filesystem::path(SKAVO_SOURCE_DIR) / "tests" / "data" / "pngsuite";
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << suite << " is missing";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(suite))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    pngSetViewingGamma(0.6);
    int corrupt = 0;
    for (const auto& file : files) {
        const bool isCorrupt = file.filename().string()[0] == 'x';
        corrupt += isCorrupt;
        for (int trans : {pngTransSolid, pngTransAlpha}) {
            PngInfo info = {};
            const uint32_t name = pngBind(file.string().c_str(), pngMipmapBuild, trans, &info, GL_REPEAT,
                                          GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
            if (isCorrupt) {
                EXPECT_EQ(name, 0u) << file.filename() << " is corrupt but loaded";
            } else {
                EXPECT_NE(name, 0u) << file.filename() << " did not load";
                // Names carry the colour type at 4: 4a and 6a have an alpha channel.
                const std::string kind = file.filename().string().substr(4, 2);
                const bool alphaChannel = kind == "4a" || kind == "6a";
                if (trans == pngTransSolid) {
                    EXPECT_EQ(info.alpha, 0u) << file.filename();
                } else if (alphaChannel) {
                    EXPECT_EQ(info.alpha, 1u) << file.filename();
                }
            }
            if (name) glDeleteTextures(1, &name);
        }
    }
    EXPECT_GT(corrupt, 0);
}

}  // namespace
