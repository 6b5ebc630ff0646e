/*
 * Checks how layer names, layer numbers and bit masks turn into one another, first for the
 * built-in names and then for names the test sets itself, which the fixture clears before and
 * after each test.
 */
#include "tests/physics/PhysicsTestSupport.h"

namespace ptest {
namespace {

using engine::LayerMask;

class PhysicsLayers : public PhysicsTest {};

TEST_F(PhysicsLayers, BuiltInNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // Layer 32 lies past the last bit of a mask and gives an empty name, like the unnamed layer 3.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "Water"), (1 << 0) | (1 << 4));
    EXPECT_EQ(engine::Physics::DefaultRaycastLayers & (1 << 2), 0);
    EXPECT_EQ(engine::Physics::DefaultRaycastLayers | (1 << 2), engine::Physics::AllLayers);
    EXPECT_TRUE(LayerMask(1 << 31).Contains(31));
    EXPECT_FALSE(LayerMask(1 << 31).Contains(30));
}

TEST_F(PhysicsLayers, GameNamesItsLayers) {
    LayerMask::SetLayerName(8, "Team1");
    LayerMask::SetLayerName(9, "Team2");
    EXPECT_EQ(LayerMask::NameToLayer("Team2"), 9);
    const std::string name = "Team1";
    // The unknown name adds no bit, only a warning: 256 | 512 = 768.
    EXPECT_EQ(LayerMask::GetMask(name, "Team2", "Missing"), (1 << 8) | (1 << 9));
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "Missing"));
    LayerMask::SetLayerName(40, "Out");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "out of range"));
    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("Team1"), -1);
}

} // namespace
} // namespace ptest
