// The pip row: full points, lost points within the maximum, and pips beyond it left as they were.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::UICharacterPointPip;

class PointPips : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* row = engine::GameObject::Create("Row");
        handler = row->AddComponent<virel::UICharacterPointsHandler>();
        std::vector<engine::Ref<UICharacterPointPip>> list;
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* slot = engine::GameObject::Create("Pip");
            slot->transform()->SetParent(row->transform(), false);
            engine::GameObject* full = engine::GameObject::Create("Active");
            engine::GameObject* lost = engine::GameObject::Create("Hidden");
            full->transform()->SetParent(slot->transform(), false);
            lost->transform()->SetParent(slot->transform(), false);
            full->SetActive(false);
            lost->SetActive(false);
            auto* pip = slot->AddComponent<UICharacterPointPip>();
            pip->SetParts(full, lost, nullptr);
            pips.push_back(pip);
            list.emplace_back(pip);
        }
        handler->SetPips(std::move(list));
    }
    // 'F' full, 'L' lost, '.' nothing shown, per pip.
    std::string Row() const {
        std::string out;
        for (UICharacterPointPip* pip : pips) {
            out += pip->PipActive()->activeSelf() ? 'F' : (pip->PipHidden()->activeSelf() ? 'L' : '.');
        }
        return out;
    }

    virel::UICharacterPointsHandler* handler = nullptr;
    std::vector<UICharacterPointPip*> pips;
};

TEST_F(PointPips, SetPointsShowsFullAndLostPointsAndLeavesPipsBeyondTheMaximumAlone) {
    struct Step {
        int points;
        int maxHP;
        const char* row;
    };
    const Step steps[] = {
        {5, 5, "FFFFF"},
        {2, 3, "FFL.."},  // pips 3 and 4 were full: now hidden, with nothing shown for them
        {2, 5, "FFL.."},  // pips already out stay as they are: no lost mark appears without a change
        {4, 5, "FFFF."},
        {0, 2, "LL..."},
    };
    for (const Step& step : steps) {
        handler->SetPoints(step.points, step.maxHP, false, virel::Team::Team1);
        EXPECT_EQ(Row(), step.row) << step.points << " of " << step.maxHP;
    }
}

} // namespace
} // namespace vtest
