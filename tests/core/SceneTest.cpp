#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

class Scenes : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"One", "Two", "Three"}) {
            SceneManager::RegisterBuilder(name, [name](Scene& scene) { GameObject::Create(std::string(name) + "Root", &scene); });
        }
        SceneManager::sceneLoaded().Add([this](Scene* scene, LoadSceneMode mode) {
            events.push_back(std::string("loaded ") + scene->name() + (mode == LoadSceneMode::Additive ? " +" : ""));
        });
        SceneManager::sceneUnloaded().Add([this](Scene* scene) { events.push_back("unloaded " + scene->name()); });
    }
    void TearDown() override {
        for (const char* name : {"One", "Two", "Three"}) {
            SceneManager::UnregisterBuilder(name);
        }
        EngineTest::TearDown();
    }
    std::vector<std::string> events;
};

TEST_F(Scenes, SingleAndAdditiveLoadsRaiseTheirEventsInOrder) {
    SceneManager::LoadScene("One");
    Frames(1);
    SceneManager::LoadScene("Two", LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One") << "an additive load leaves the active scene";
    EXPECT_NE(GameObject::Find("OneRoot"), nullptr);
    EXPECT_NE(GameObject::Find("TwoRoot"), nullptr);
    Scene* one = SceneManager::GetSceneByName("One");
    SceneManager::LoadScene("Three");
    Frames(1);
    EXPECT_FALSE(one->isLoaded());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("OneRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("TwoRoot"), nullptr);
    const std::vector<std::string> expected{"unloaded Untitled", "loaded One",  "loaded Two +",
                                            "unloaded One",      "unloaded Two", "loaded Three"};
    EXPECT_EQ(events, expected);
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveASingleLoad) {
    SceneManager::LoadScene("One");
    Frames(1);
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* keeperChild = GameObject::Create("KeeperChild");
    keeperChild->transform()->SetParent(keeper->transform());
    engine::DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> childRef(keeperChild);
    Ref<GameObject> plainRef(GameObject::Create("Plain"));
    SceneManager::LoadScene("Two");
    Frames(1);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(plainRef);
    EXPECT_EQ(keeper->scene(), eng().dontDestroyOnLoadScene());
}

TEST_F(Scenes, HeldAsyncLoadWaitsForActivation) {
    engine::AsyncOperation* op = SceneManager::LoadSceneAsync("One");
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("One"));
    bool completed = false;
    op->completed().Add([&](engine::AsyncOperation*) { completed = true; });
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("One"));
}

TEST_F(Scenes, UnloadByNameAndUnknownScenes) {
    SceneManager::LoadScene("One");
    SceneManager::LoadScene("Two", LoadSceneMode::Additive);
    Frames(1);
    ASSERT_NE(SceneManager::UnloadSceneAsync("Two"), nullptr);
    Frames(1);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Two"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("One"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "NoSuchScene"));
}

TEST_F(Scenes, SceneFileBuildsObjectsWithComponents) {
    _folder.Write("data/scenes/FromFile.json", R"({"objects": [
        {"name": "Board", "position": [1, 2, 3], "components": [{"type": "HookRecorder", "fields": {"label": "board"}}],
         "children": [{"name": "Tile", "layer": 8}]},
        {"name": "Hidden", "active": false}
    ]})");
    engine::Application::SetDataPath((_folder.path() / "data").string());
    vtest::SharedJournal().Clear();
    SceneManager::LoadScene("FromFile");
    Frames(1);
    GameObject* board = GameObject::Find("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(board->transform()->Find("Tile")->gameObject()->layer(), 8);
    EXPECT_NE(GameObject::Find("Board/Tile"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(vtest::SharedJournal().Count("board.Awake"), 1);
}

} // namespace

namespace {

// Records whether its scene still read as loaded when it was destroyed.
class SceneWitness : public engine::Component {
public:
    void OnDestroy() override { *sawLoaded = gameObject()->scene()->isLoaded(); }
    bool* sawLoaded = nullptr;
};

TEST_F(Scenes, AnUnloadingSceneReadsUnloadedInsideOnDestroy) {
    SceneManager::LoadScene("One");
    Frames(1);
    bool removedSawLoaded = false;
    GameObject* removed = GameObject::Create("Removed");
    removed->AddComponent<SceneWitness>()->sawLoaded = &removedSawLoaded;
    engine::Object::Destroy(removed);
    Frames(1);
    EXPECT_TRUE(removedSawLoaded) << "a plain removal happens in a loaded scene";

    bool unloadedSawLoaded = true;
    GameObject::Create("Unloaded")->AddComponent<SceneWitness>()->sawLoaded = &unloadedSawLoaded;
    SceneManager::LoadScene("Two");
    Frames(1);
    EXPECT_FALSE(unloadedSawLoaded);
}

TEST_F(Scenes, AnObjectQueuedForDestructionThenUnloadedIsNotTouchedAgain) {
    SceneManager::LoadScene("One");
    Frames(1);
    GameObject* doomed = GameObject::Create("Doomed");
    Ref<GameObject> handle(doomed);
    engine::Object::Destroy(doomed);
    SceneManager::LoadScene("Two");
    Frames(2); // the load destroys it at the frame boundary, before the queue is served
    EXPECT_FALSE(handle);
}

} // namespace
