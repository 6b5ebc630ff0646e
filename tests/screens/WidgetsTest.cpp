#include "game/UI/Widgets/AbilityIconLookup.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

#include <gtest/gtest.h>

namespace {

using virel::AbilityIconLookup;
using virel::AbilityTypes;
using virel::MemoriaIconLookup;
using virel::MemoriaTypes;

TEST(IconLookups, NoneAndValuesBeyondTheTableFollowTheirOwnRules) {
    AbilityIconLookup abilities;
    EXPECT_EQ(abilities.GetIcon(AbilityTypes::None), "") << "an empty table has no icon for None";
    abilities.SetIcons({"Icons/First", "Icons/Second", "Icons/NoAbility"});
    EXPECT_EQ(abilities.GetIcon(AbilityTypes::None), "Icons/NoAbility") << "None is the last entry";
    EXPECT_EQ(abilities.GetIcon(static_cast<AbilityTypes>(1)), "Icons/Second");
    EXPECT_EQ(abilities.GetIcon(static_cast<AbilityTypes>(3)), "");
    EXPECT_EQ(abilities.GetIcon(static_cast<AbilityTypes>(-2)), "");

    MemoriaIconLookup memoria;
    memoria.SetIcons({"Icons/NoMemoria", "Icons/One"});
    EXPECT_EQ(memoria.GetIcon(MemoriaTypes::None), "Icons/NoMemoria") << "None is the first entry";
    EXPECT_EQ(memoria.GetIcon(static_cast<MemoriaTypes>(1)), "Icons/One");
    EXPECT_EQ(memoria.GetIcon(static_cast<MemoriaTypes>(2)), "");
    EXPECT_EQ(memoria.GetIcon(static_cast<MemoriaTypes>(-1)), "");
}

} // namespace
