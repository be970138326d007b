#include <gtest/gtest.h>

#include "sim/random.h"
#include "sim_test_state.h"

// The first results from state 1 are the classic values of this recurrence.
TEST(NextRandom, FirstResultsFromStateOne)
{
    generator = RandomGenerator{};
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(nextRandom(), value);
}

// Over many steps the 32-bit state wraps constantly; it must agree with the
// recurrence taken modulo 2^32 explicitly, and stay within 0 … 32767.
TEST(NextRandom, MatchesTheRecurrenceAcrossWraps)
{
    generator = RandomGenerator{};
    ReferenceRandom reference;
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 300000; ++i) {
        int value = nextRandom();
        ASSERT_EQ(value, reference.next()) << "draw " << i;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(generator.randomState, static_cast<uint32_t>(reference.state));
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(NextRandom, UniformSpansZeroToOne)
{
    generator = RandomGenerator{};
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 300000; ++i) {
        float u = nextUniform();
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

// The program's start-up steps that do not draw (the same function start-up
// calls: craft, pools, cloud field, cell list) leave the generator after
// result 205,800, so the first particles of the first frame take results
// 205,801 on: the flare's six draws, then the idle glow's three.
TEST(NextRandom, FirstParticlesFollowTheCloudFieldsDraws)
{
    releaseSceneMemory();
    resetSimulationState();
    releaseTestPools();
    scriptedReset();
    mainWindow = nullptr;
    ASSERT_TRUE(createMainWindow(platformInstance(), displaySettings.title));
    generator = RandomGenerator{};  // where the generator starts in every run
    startSimulation();
    ready = 1;

    ReferenceRandom reference;
    for (int i = 0; i < 205800; ++i) reference.next();
    EXPECT_EQ(generator.randomState, static_cast<uint32_t>(reference.state)) << "start-up took other than 205,800 draws";

    frameAt(1000);
    ASSERT_EQ(flarePool[0].kind, ParticleKind::flare);
    const Particle& f = flarePool[0];
    EXPECT_EQ(f.position[0], -1129.0f + 10.0f * reference.centred()) << "result 205,801";
    EXPECT_EQ(f.position[1], 1000.0f);
    EXPECT_EQ(f.position[2], 921.0f + 10.0f * reference.centred());
    EXPECT_EQ(f.velocity[0], 10.0f * reference.centred());
    EXPECT_EQ(f.velocity[1], 10.0f + 10.0f * reference.centred());
    EXPECT_EQ(f.velocity[2], 10.0f * reference.centred());
    EXPECT_EQ(f.seed, reference.centred()) << "result 205,806";
    ASSERT_EQ(exhaustPool[0].kind, ParticleKind::idleGlow);
    const Particle& g = exhaustPool[0];
    EXPECT_EQ(g.velocity[0], 2.0f * reference.centred()) << "result 205,807 (the craft is at rest)";
    EXPECT_EQ(g.velocity[1], 2.0f * reference.centred());
    EXPECT_EQ(g.velocity[2], 2.0f * reference.centred());
    EXPECT_EQ(generator.randomState, static_cast<uint32_t>(reference.state));

    releaseSceneMemory();
}
