/*
 * Exercises particle pools by spawning into them, updating them and comparing the slots with
 * values worked out separately. The fixture puts the shared simulation state back before a test;
 * tests then write craft, flight and generator directly, because spawning reads its inputs from
 * those globals. A slot's life doubles as its status: zero is free, above zero is live, and below
 * zero is spent but still occupied until the next update. Tests of random fields start
 * ReferenceRandom from the same state as the generator and draw from it in step, so the order of
 * draws is checked along with the formulas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim_test_state.h"

namespace {

// Degrees to radians, cut to eight decimals. At 210 degrees the cut shifts the angle by about
// 5e-7, and a speed of 15 by under 1e-5, well inside the 1e-4 tolerance used below.
constexpr double radians = 0.01745329;

// GoogleTest builds a new fixture object for every test, so slots filled by one test do not reach
// the next.
class Particles : public ::testing::Test {
protected:
    void SetUp() override { resetSimulationState(); }
    // The reset leaves the three global pools allocated, so they are handed back after the test.
    void TearDown() override { releaseTestPools(); }

    // Zeroed, so all four slots start free; small enough for a test to fill it and see what is
    // turned away.
    Particle pool[4] = {};
};

// Counts slots of whatever kind. Spent slots with negative life and slots with NaN life fail the
// comparison and are left out.
int liveSlots(const Particle* slots, int capacity)
{
    int live = 0;
    for (int i = 0; i < capacity; ++i)
        if (slots[i].life > 0.0f) ++live;
    return live;
}

}  // namespace

TEST_F(Particles, NewPoolsAreAllFree)
{
    for (int i = 0; i < exhaustPoolCapacity; ++i) ASSERT_EQ(exhaustPool[i].life, 0.0f) << i;
    for (int i = 0; i < shotPoolCapacity; ++i) ASSERT_EQ(shotPool[i].life, 0.0f) << i;
    for (int i = 0; i < flarePoolCapacity; ++i) ASSERT_EQ(flarePool[i].life, 0.0f) << i;
}

TEST_F(Particles, SpawnsFillTheLowestFreeSlotsInOrder)
{
    // The second argument is one less than the number of particles wanted: 0 asks for one, 1 for
    // two.
    spawnParticles(10.0f, 0, ParticleKind::idleGlow, 4, pool);
    EXPECT_EQ(pool[0].life, 10.0f);
    EXPECT_EQ(pool[0].kind, ParticleKind::idleGlow);
    EXPECT_EQ(pool[1].life, 0.0f);

    spawnParticles(20.0f, 0, ParticleKind::shot, 4, pool);
    EXPECT_EQ(pool[1].life, 20.0f);
    EXPECT_EQ(pool[1].kind, ParticleKind::shot);

    // A freed slot below live ones is taken before the slots above them.
    pool[0].life = 0.0f;
    // Two are wanted: the first takes slot 0, the search passes the live shot in slot 1, and the
    // second lands in slot 2.
    spawnParticles(5.0f, 1, ParticleKind::flare, 4, pool);
    EXPECT_EQ(pool[0].kind, ParticleKind::flare);
    EXPECT_EQ(pool[1].kind, ParticleKind::shot);
    EXPECT_EQ(pool[2].kind, ParticleKind::flare);
    EXPECT_EQ(pool[3].life, 0.0f);
}

// The exhaust call wants two slots; the smoke call of the same step goes first.
TEST_F(Particles, ExhaustTakesWhatFreeSlotsRemain)
{
    struct Case {
        int freeSlots;
        int exhaustSpawned;
    };
    // Smoke takes one slot if there is one, and exhaust gets the smaller of 2 and what is left.
    // With 2 free, smoke fills slot 0, exhaust fills slot 1 and its second particle is dropped;
    // with 1 free, exhaust gets nothing.
    const Case cases[] = {{4, 2}, {3, 2}, {2, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        Particle slots[4] = {};
        // Occupies the top slots with flares, leaving the lowest freeSlots slots free.
        for (int i = c.freeSlots; i < 4; ++i) {
            slots[i].life = 1.0f;
            slots[i].kind = ParticleKind::flare;
        }
        craft.thrust = 2.8f;
        spawnParticles(50.0f, 0, ParticleKind::smoke, 4, slots);
        spawnParticles(60.0f, 1, ParticleKind::exhaust, 4, slots);
        EXPECT_EQ(countLiveParticles(slots, 4, ParticleKind::smoke), c.freeSlots > 0 ? 1 : 0) << c.freeSlots;
        EXPECT_EQ(countLiveParticles(slots, 4, ParticleKind::exhaust), c.exhaustSpawned) << c.freeSlots;
        // The flares must all survive: a spawn that finds no room may not overwrite a live slot.
        EXPECT_EQ(countLiveParticles(slots, 4, ParticleKind::flare), 4 - c.freeSlots) << c.freeSlots;
    }
}

TEST_F(Particles, FullPoolTakesNothingAndDrawsNothing)
{
    for (Particle& p : pool) {
        p.life = 3.0f;
        p.kind = ParticleKind::shot;
    }
    // A spawn that is turned away must leave the random sequence untouched, or the particles
    // spawned after it would come out different.
    uint32_t stateBefore = generator.randomState;
    spawnParticles(30.0f, 3, ParticleKind::flare, 4, pool);
    EXPECT_EQ(countLiveParticles(pool, 4, ParticleKind::flare), 0);
    EXPECT_EQ(generator.randomState, stateBefore);
}

// A particle that runs out of life is not drawn and not reused at once; its
// slot becomes free only at the following update.
TEST_F(Particles, LifeRunsOutThenTheSlotFreesAtTheNextUpdate)
{
    spawnParticles(0.5f, 0, ParticleKind::idleGlow, 4, pool);
    updateParticles(pool, 4, 1.0f / 30.0f);  // idle glow loses 30 per second
    // 0.5 − 30 / 30 = −0.5. Life is not clamped at zero, and the negative value is what keeps the
    // slot occupied.
    EXPECT_FLOAT_EQ(pool[0].life, -0.5f);
    EXPECT_EQ(liveSlots(pool, 4), 0);

    spawnParticles(7.0f, 0, ParticleKind::shot, 4, pool);
    EXPECT_EQ(pool[0].kind, ParticleKind::idleGlow) << "a spent slot is not free until the next update";
    EXPECT_EQ(pool[1].kind, ParticleKind::shot);

    // With a zero time step nothing ages or moves, so freeing the spent slot is the change that
    // shows.
    updateParticles(pool, 4, 0.0f);
    EXPECT_EQ(pool[0].life, 0.0f);
    spawnParticles(7.0f, 0, ParticleKind::flare, 4, pool);
    EXPECT_EQ(pool[0].kind, ParticleKind::flare);
}

TEST_F(Particles, NanLifeIsFreedAndUnknownKindsArePassedOver)
{
    // NaN is neither above nor below zero, so a check for negative life alone would leave this
    // slot occupied for good.
    pool[0].life = std::numeric_limits<float>::quiet_NaN();
    pool[0].kind = ParticleKind::smoke;
    pool[1].life = 2.0f;
    // A live slot of no known kind is neither aged nor moved; had it moved, x would be 1 + 5 × 0.5
    // = 3.5.
    pool[1].kind = static_cast<ParticleKind>(9);
    pool[1].position[0] = 1.0f;
    pool[1].velocity[0] = 5.0f;
    updateParticles(pool, 4, 0.5f);
    EXPECT_EQ(pool[0].life, 0.0f);
    EXPECT_EQ(pool[1].life, 2.0f);
    EXPECT_EQ(pool[1].position[0], 1.0f);
    EXPECT_EQ(pool[1].velocity[0], 5.0f);
}

// Per kind: the order of move, sink or gravity, life and drag decides where
// a particle ends. Each row starts at the origin with velocity (1, 2, 3).
TEST_F(Particles, UpdateRulesPerKind)
{
    const float dt = 0.25f;
    // Drag for one step, linear in time: 1 − 1.2 × 0.25 = 0.7.
    const float k = 1.0f - 1.2f * dt;
    struct Case {
        ParticleKind kind;
        float life;
        float x, y;    // position after the update
        float vx, vy;  // velocity after the update
    };
    // Positions use the speed from before drag or gravity. Exhaust sinks in position alone: y =
    // 0.5 − 0.65 = −0.15 while vy is just damped to 1.4. A shot has gravity and no drag: y = 0.5,
    // then vy = 2 − 0.35 = 1.65. A flare keeps its velocity.
    const Case cases[] = {
        {ParticleKind::exhaust, 200.0f - 150.0f * dt, 1 * dt, 2 * dt - 2.6f * dt, 1 * k, 2 * k},
        {ParticleKind::smoke, 200.0f - 40.0f * dt, 1 * dt, 2 * dt, 1 * k, 2 * k},
        {ParticleKind::idleGlow, 200.0f - 30.0f * dt, 1 * dt, 2 * dt, 1 * k, 2 * k},
        {ParticleKind::shot, 200.0f - 8.0f * dt, 1 * dt, 2 * dt, 1, 2 - 1.4f * dt},
        {ParticleKind::flare, 200.0f - 0.7f * dt, 1 * dt, 2 * dt, 1, 2},
    };
    craft.position = Vec3{100.0f, 100.0f, 100.0f};  // far from any smoke
    for (const Case& c : cases) {
        Particle p = {};
        p.kind = c.kind;
        p.life = 200.0f;
        p.velocity[0] = 1.0f;
        p.velocity[1] = 2.0f;
        p.velocity[2] = 3.0f;
        updateParticles(&p, 1, dt);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_FLOAT_EQ(p.life, c.life);
        EXPECT_FLOAT_EQ(p.position[0], c.x);
        EXPECT_FLOAT_EQ(p.position[1], c.y);
        EXPECT_FLOAT_EQ(p.velocity[0], c.vx);
        EXPECT_FLOAT_EQ(p.velocity[1], c.vy);
        EXPECT_FLOAT_EQ(p.position[2], 3.0f * dt);
    }
}

// Smoke just above a sinking craft takes on the craft's vertical speed,
// before it moves; anything else keeps its own.
TEST_F(Particles, SmokeIsCarriedOnlyJustAboveASinkingCraft)
{
    struct Case {
        const char* what;
        float craftVy;
        float dx, dy, dz;  // smoke offset from the craft
        bool carried;
    };
    // Distance to the side combines x and z: 0.5 in both is about 0.71 and out of reach, while 0.6
    // along one axis is within it. Height must be above the craft but short of 0.3.
    const Case cases[] = {
        {"sinking, just above", -2.0f, 0.1f, 0.1f, 0.1f, true},
        {"sinking, 0.6 to the side", -2.0f, 0.6f, 0.1f, 0.0f, true},
        {"sinking, 0.7 to the side", -2.0f, 0.5f, 0.1f, 0.5f, false},
        {"sinking, level with the craft", -2.0f, 0.0f, 0.0f, 0.0f, false},
        {"sinking, 0.3 above", -2.0f, 0.0f, 0.3f, 0.0f, false},
        {"sinking, below", -2.0f, 0.0f, -0.1f, 0.0f, false},
        {"hovering", 0.0f, 0.0f, 0.1f, 0.0f, false},
        {"rising", 1.0f, 0.0f, 0.1f, 0.0f, false},
    };
    const float dt = 0.1f;
    const float k = 1.0f - 1.2f * dt;
    for (const Case& c : cases) {
        // Away from the origin, so a check on the smoke's absolute position instead of its offset
        // would fail.
        craft.position = Vec3{10.0f, 5.0f, -3.0f};
        craft.velocity = Vec3{0.0f, c.craftVy, 0.0f};
        Particle p = {};
        p.kind = ParticleKind::smoke;
        p.life = 50.0f;
        p.position[0] = 10.0f + c.dx;
        p.position[1] = 5.0f + c.dy;
        p.position[2] = -3.0f + c.dz;
        p.velocity[1] = 0.5f;
        updateParticles(&p, 1, dt);
        // Carried smoke swaps its speed first, then moves, then is damped: from 5.1 at −2 it ends
        // at 4.9 with −2 × 0.88 = −1.76. Left alone, it ends at 5.15 with 0.44.
        float vy = c.carried ? c.craftVy : 0.5f;
        EXPECT_FLOAT_EQ(p.position[1], 5.0f + c.dy + vy * dt) << c.what;
        EXPECT_FLOAT_EQ(p.velocity[1], vy * k) << c.what;
    }
}

// Each kind takes its draws in a stated order; with a known generator state
// every field can be worked out from the formulas independently.
TEST_F(Particles, SpawnFormulasTakeTheirDrawsInOrder)
{
    // The craft values are non-zero and mostly unlike one another, so a dropped or swapped term
    // shows up in a result.
    craft.position = Vec3{10.0f, 2.0f, -5.0f};
    craft.velocity = Vec3{1.0f, -0.6f, 3.0f};
    craft.heading = 30.0f;
    craft.thrust = 2.8f;
    craft.pitch = -10.0f;
    craft.roll = 4.0f;
    flight.flightClockMs = 12345.0;
    const uint32_t start = 987654321u;
    const double nose = (30.0 + 180.0) * radians;
    // The sideways push that exhaust and smoke share, from thrust, roll and pitch: about 0.44 in x
    // and 0.62 in z here.
    const double throwX = 2.8 * (std::sin(4.0 * radians) + std::sin(-10.0 * radians) * std::sin(nose));
    const double throwZ = 2.8 * (std::sin(4.0 * radians) + std::sin(-10.0 * radians) * std::cos(nose));
    // Results are floats and expectations doubles. Near the flare's 1129 a float steps by about
    // 1.2e-4, so rounding alone can use 6e-5 of this.
    const double tol = 1e-4;

    {
        SCOPED_TRACE("exhaust");
        generator.randomState = start;
        ReferenceRandom r{start};
        spawnParticles(60.0f, 0, ParticleKind::exhaust, 4, pool);
        const Particle& p = pool[0];
        // Every call on r advances it, so the order of these checks is the order of draws under
        // test: x, z, vx, vz, seed. Moving or repeating a check shifts all the later ones.
        EXPECT_NEAR(p.position[0], 10.0 + r.centred() / 6.0, tol);
        EXPECT_NEAR(p.position[1], 2.05, tol);
        EXPECT_NEAR(p.position[2], -5.0 + r.centred() / 6.0, tol);
        EXPECT_NEAR(p.velocity[0], 1.0 + 2.0 * r.centred() + throwX, tol);
        EXPECT_NEAR(p.velocity[1], -0.6, tol);
        EXPECT_NEAR(p.velocity[2], 3.0 + 2.0 * r.centred() + throwZ, tol);
        EXPECT_NEAR(p.seed, r.uniform(), tol);
        // Equal end states show that the spawn took exactly as many draws as the formulas, with
        // none left over.
        EXPECT_EQ(generator.randomState, static_cast<uint32_t>(r.state));
        EXPECT_EQ(p.life, 60.0f);
    }
    {
        SCOPED_TRACE("smoke");
        // Frees the slot, so the next spawn lands in slot 0 again.
        pool[0] = Particle{};
        generator.randomState = start;
        ReferenceRandom r{start};
        spawnParticles(50.0f, 0, ParticleKind::smoke, 4, pool);
        const Particle& p = pool[0];
        EXPECT_NEAR(p.position[0], 10.0 + r.centred() / 10.0, tol);
        EXPECT_NEAR(p.position[1], 2.0, tol);
        EXPECT_NEAR(p.position[2], -5.02 + r.centred() / 10.0, tol);
        EXPECT_NEAR(p.velocity[0], 1.0 + 2.0 * r.centred() + throwX, tol);
        // Two thirds of the craft's −0.6. It is a scale and not an offset: SpawnRanges expects 0
        // from a craft at rest.
        EXPECT_NEAR(p.velocity[1], -0.4, tol);
        EXPECT_NEAR(p.velocity[2], 3.0 + 2.0 * r.centred() + throwZ, tol);
        EXPECT_NEAR(p.seed, r.uniform(), tol);
        EXPECT_EQ(generator.randomState, static_cast<uint32_t>(r.state));
    }
    {
        SCOPED_TRACE("idle glow");
        pool[0] = Particle{};
        generator.randomState = start;
        ReferenceRandom r{start};
        spawnParticles(30.0f, 0, ParticleKind::idleGlow, 4, pool);
        const Particle& p = pool[0];
        EXPECT_NEAR(p.position[0], 10.0, tol);
        EXPECT_NEAR(p.position[1], 2.13, tol);
        EXPECT_NEAR(p.position[2], -5.0, tol);
        // Half the craft's velocity plus a random part within ±1 on each axis; the glow takes
        // these three draws and none for a seed.
        EXPECT_NEAR(p.velocity[0], 0.5 + 2.0 * r.centred(), tol);
        EXPECT_NEAR(p.velocity[1], -0.3 + 2.0 * r.centred(), tol);
        EXPECT_NEAR(p.velocity[2], 1.5 + 2.0 * r.centred(), tol);
        EXPECT_EQ(p.seed, 0.0f);
        EXPECT_EQ(generator.randomState, static_cast<uint32_t>(r.state));
    }
    {
        SCOPED_TRACE("shot");
        pool[0] = Particle{};
        generator.randomState = start;
        ReferenceRandom r{start};
        spawnParticles(30.0f, 0, ParticleKind::shot, 4, pool);
        const Particle& p = pool[0];
        EXPECT_NEAR(p.position[0], 10.0, tol);
        EXPECT_NEAR(p.position[1], 2.23, tol);
        EXPECT_NEAR(p.position[2], -5.0, tol);
        // Drawn in its own statement to keep its place in the order. The spread is within ±0.75
        // degrees, and x and z take separate draws.
        double spreadX = 1.5 * r.centred();
        EXPECT_NEAR(p.velocity[0], 1.0 + 15.0 * std::sin((210.0 + spreadX) * radians), tol);
        // No draw here: the vertical wobble follows the flight clock and repeats about every 503
        // ms.
        EXPECT_NEAR(p.velocity[1],
                    -0.6 + 0.65 * std::sin(12345.0 / 80.0) + 15.0 * std::sin(-10.0 * radians), tol);
        double spreadZ = 1.5 * r.centred();
        EXPECT_NEAR(p.velocity[2], 3.0 + 15.0 * std::cos((210.0 + spreadZ) * radians), tol);
        EXPECT_EQ(p.seed, 0.0f);
        EXPECT_EQ(generator.randomState, static_cast<uint32_t>(r.state));
    }
    {
        SCOPED_TRACE("flare");
        pool[0] = Particle{};
        generator.randomState = start;
        ReferenceRandom r{start};
        spawnParticles(100.0f, 0, ParticleKind::flare, 4, pool);
        const Particle& p = pool[0];
        // Flares start around a fixed point, whatever the craft's position and velocity.
        EXPECT_NEAR(p.position[0], -1129.0 + 10.0 * r.centred(), tol);
        EXPECT_NEAR(p.position[1], 1000.0, tol);
        EXPECT_NEAR(p.position[2], 921.0 + 10.0 * r.centred(), tol);
        EXPECT_NEAR(p.velocity[0], 10.0 * r.centred(), tol);
        EXPECT_NEAR(p.velocity[1], 10.0 + 10.0 * r.centred(), tol);
        EXPECT_NEAR(p.velocity[2], 10.0 * r.centred(), tol);
        // Centred on zero, unlike the 0 to 1 seed of exhaust and smoke.
        EXPECT_NEAR(p.seed, r.centred(), tol);
        EXPECT_EQ(generator.randomState, static_cast<uint32_t>(r.state));
    }
}

// A call that spawns two takes every draw of the first before the second.
TEST_F(Particles, TwoParticlesInOneCallDrawOneAfterTheOther)
{
    craft.thrust = 2.8f;
    generator.randomState = 4242u;
    spawnParticles(60.0f, 1, ParticleKind::exhaust, 4, pool);
    // Copied out before the pool is cleared for the second run.
    Particle second = pool[1];
    pool[0] = pool[1] = Particle{};

    generator.randomState = 4242u;
    spawnParticles(60.0f, 0, ParticleKind::exhaust, 4, pool);
    spawnParticles(60.0f, 0, ParticleKind::exhaust, 4, pool);
    // Exhaust takes five draws, so the second particle must hold draws six to ten either way. Both
    // runs start from zeroed slots, so fields a spawn leaves alone compare equal too.
    EXPECT_EQ(std::memcmp(&pool[1], &second, sizeof second), 0);
}

// Ranges over many spawns from a craft at rest at the origin.
TEST_F(Particles, SpawnRanges)
{
    craft = CraftState{};
    static Particle big[4000];
    struct Range {
        ParticleKind kind;
        float low[7], high[7];  // x y z vx vy vz seed
    };
    // A centred draw is within ±0.5, so exhaust spreads 1/12 about the craft, and smoke 0.05 about
    // a z of −0.02, giving −0.07 to 0.03. Shots depend on the clock and have their own test below.
    const Range ranges[] = {
        {ParticleKind::exhaust, {-1 / 12.f, .05f, -1 / 12.f, -1, 0, -1, 0}, {1 / 12.f, .05f, 1 / 12.f, 1, 0, 1, 1}},
        {ParticleKind::smoke, {-.05f, 0, -.07f, -1, 0, -1, 0}, {.05f, 0, .03f, 1, 0, 1, 1}},
        {ParticleKind::idleGlow, {0, .13f, 0, -1, -1, -1, 0}, {0, .13f, 0, 1, 1, 1, 0}},
        {ParticleKind::flare, {-1134, 1000, 916, -5, 5, -5, -.5f}, {-1124, 1000, 926, 5, 15, 5, .5f}},
    };
    for (const Range& range : ranges) {
        // The pool is static and still full from the previous kind; without clearing it the next
        // spawn would find no free slot.
        std::memset(big, 0, sizeof big);
        spawnParticles(1.0f, 3999, range.kind, 4000, big);
        float low[7], high[7];
        // Start the wrong way round, so the first particle sets both ends.
        for (int f = 0; f < 7; ++f) low[f] = 1e9f, high[f] = -1e9f;
        for (const Particle& p : big) {
            float v[7] = {p.position[0], p.position[1], p.position[2], p.velocity[0],
                          p.velocity[1], p.velocity[2], p.seed};
            for (int f = 0; f < 7; ++f) low[f] = std::min(low[f], v[f]), high[f] = std::max(high[f], v[f]);
        }
        for (int f = 0; f < 7; ++f) {
            SCOPED_TRACE(testing::Message() << "kind " << int(range.kind) << " field " << f);
            // Zero for a fixed field, which narrows the checks to within 1e-3 of its constant. For
            // a range of −1 to 1 the extremes must come within 0.021 of the ends.
            float span = range.high[f] - range.low[f];
            EXPECT_GE(low[f], range.low[f] - 1e-3f);
            EXPECT_LE(high[f], range.high[f] + 1e-3f);
            // 4000 draws come close to both ends of every random field.
            EXPECT_LE(low[f], range.low[f] + span * 0.01f + 1e-3f);
            EXPECT_GE(high[f], range.high[f] - span * 0.01f - 1e-3f);
        }
    }
}

// A shot from a craft at rest at heading 0 flies towards −z at about 15,
// with a vertical speed within ±0.65, then falls with 1.4 per second².
TEST_F(Particles, ShotFromRestFliesForwardAndFalls)
{
    craft = CraftState{};
    for (int i = 0; i < 200; ++i) {
        // 200 steps of 7 ms cover more than two periods of the vertical wobble.
        flight.flightClockMs = i * 7.0;
        Particle p = {};
        spawnParticles(30.0f, 0, ParticleKind::shot, 1, &p);
        // A spread of 0.75 degrees costs the forward speed only about 0.0013, but can add up to
        // about 0.2 sideways.
        ASSERT_NEAR(p.velocity[2], -15.0f, 0.01f);
        ASSERT_NEAR(p.velocity[0], 0.0f, 15.0f * std::sin(0.75 * radians) + 1e-4);
        ASSERT_LE(std::fabs(p.velocity[1]), 0.65f + 1e-6f);
        float vy = p.velocity[1];
        updateParticles(&p, 1, 0.5f);
        ASSERT_FLOAT_EQ(p.velocity[1], vy - 0.7f);
        // The move uses the speed from before the fall, starting at the muzzle height of 0.23.
        ASSERT_FLOAT_EQ(p.position[1], 0.23f + vy * 0.5f);
    }
}

TEST_F(Particles, NullPoolIsPassedOver)
{
    Particle* none = nullptr;
    // The capacity is 65, not 0, so the null check has to come before any slot is touched.
    spawnParticles(1.0f, 0, ParticleKind::shot, 65, none);
    updateParticles(none, 65, 0.1f);
    EXPECT_EQ(countLiveParticles(none, 65, ParticleKind::shot), 0);
    // A pool of no slots is itself null, so the other calls can meet a null pool in ordinary use.
    EXPECT_EQ(allocatePool(0), nullptr);
}
