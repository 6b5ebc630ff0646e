#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/HelperClasses/BillboardToCamera.h"
#include "game/HelperClasses/BillboardToCameraWithDepthOffset.h"
#include "game/HelperClasses/DebugCameraRotator.h"
#include "game/HelperClasses/EnvironmentSettings.h"
#include "game/HelperClasses/FOVUpdater.h"
#include "game/HelperClasses/FollowTargetObject.h"
#include "game/HelperClasses/HaveJustOne.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"
#include "game/HelperClasses/RotateOverTime.h"
#include "game/HelperClasses/RotateOverTimeUI.h"
#include "game/HelperClasses/SceneObjectExtensions.h"
#include "game/HelperClasses/SetSceneActive.h"
#include "game/HelperClasses/TransformExtensions.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Behaviours : public vtest::EngineTest {
protected:
    engine::Camera* MainCamera(const glm::vec3& position) {
        GameObject* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition(position);
        return object->AddComponent<engine::Camera>();
    }
};

TEST_F(Behaviours, HaveJustOneKeepsTheFirstObjectOfAName) {
    // Without a designer-set name the object's own name is the unique name.
    auto* first = GameObject::Create("Music")->AddComponent<virel::HaveJustOne>();
    EXPECT_EQ(virel::HaveJustOne::Registered("Music"), first->gameObject());
    engine::Ref<GameObject> other(GameObject::Create("Ambience")->AddComponent<virel::HaveJustOne>()->gameObject());

    auto* duplicate = GameObject::Create("Music")->AddComponent<virel::HaveJustOne>();
    engine::Ref<GameObject> duplicateObject(duplicate->gameObject());
    Frames(1);
    EXPECT_FALSE(duplicateObject) << "a duplicate destroys itself";
    EXPECT_TRUE(other) << "a different name survives";
    EXPECT_EQ(virel::HaveJustOne::Registered("Music"), first->gameObject()) << "and leaves the first entry alone";

    engine::Object::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(virel::HaveJustOne::Registered("Music"), nullptr);
    auto* third = GameObject::Create("Music")->AddComponent<virel::HaveJustOne>();
    engine::Ref<GameObject> thirdObject(third->gameObject());
    Frames(1);
    EXPECT_TRUE(thirdObject);
    EXPECT_EQ(virel::HaveJustOne::Registered("Music"), third->gameObject());
}

TEST_F(Behaviours, HaveJustOneReadsItsNameFromTemplates) {
    engine::Templates::Register("fx/Persistent", engine::Json::parse(R"({
        "name": "Persistent",
        "components": [{"type": "HaveJustOne", "fields": {"_uniqueName": "KeepMe"}}]
    })"));
    engine::Ref<GameObject> a(engine::Templates::Instantiate("fx/Persistent", glm::vec3(0), glm::quat(1, 0, 0, 0)));
    engine::Ref<GameObject> b(engine::Templates::Instantiate("fx/Persistent", glm::vec3(0), glm::quat(1, 0, 0, 0)));
    Frames(1);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(virel::HaveJustOne::Registered("KeepMe"), a.get());
}

TEST_F(Behaviours, BillboardFacesTheCameraOrAwayAndCanStayUpright) {
    MainCamera({0, 10, 10});
    auto* board = GameObject::Create("Sign")->AddComponent<virel::BillboardToCamera>();
    Frames(1);
    ExpectNear(board->transform()->forward(), glm::normalize(glm::vec3(0, 10, 10)));

    board->SetPointAwayFromCamera(true);
    Frames(1);
    ExpectNear(board->transform()->forward(), -glm::normalize(glm::vec3(0, 10, 10)));

    board->SetPointAwayFromCamera(false);
    board->SetNoLeaning(true);
    Frames(1);
    ExpectNear(board->transform()->forward(), glm::vec3(0, 0, 1));
    ExpectNear(board->transform()->up(), glm::vec3(0, 1, 0));
}

TEST_F(Behaviours, BillboardWithoutACameraStaysAsItIs) {
    auto* board = GameObject::Create("Sign")->AddComponent<virel::BillboardToCamera>();
    Frames(2);
    ExpectNear(board->transform()->forward(), glm::vec3(0, 0, 1));
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(Behaviours, DepthOffsetBillboardSitsBehindAndAboveItsParent) {
    MainCamera({2, 0, 12});
    GameObject* parent = GameObject::Create("Pawn");
    parent->transform()->SetPosition({2, 0, 2});
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(parent->transform());
    label->AddComponent<virel::BillboardToCameraWithDepthOffset>();
    Frames(1);
    ExpectNear(label->transform()->position(), glm::vec3(2, 0.25f, 1.75f));
    ExpectNear(label->transform()->forward(),
               glm::normalize(glm::vec3(2, 0, 12) - glm::vec3(2, 0.25f, 1.75f)));
}

TEST_F(Behaviours, FollowTargetKeepsItsLastPlaceWhenTheTargetGoes) {
    GameObject* target = GameObject::Create("Ball");
    auto* follower = GameObject::Create("Shadow")->AddComponent<virel::FollowTargetObject>();
    follower->transform()->SetRotation(engine::EulerToQuat({0, 45, 0}));
    follower->SetTarget(target->transform());
    target->transform()->SetPosition({3, 1, 4});
    Frames(1);
    ExpectNear(follower->transform()->position(), glm::vec3(3, 1, 4));
    ExpectNear(follower->transform()->eulerAngles(), glm::vec3(0, 45, 0));

    engine::Object::Destroy(target);
    Frames(2);
    ExpectNear(follower->transform()->position(), glm::vec3(3, 1, 4));

    GameObject* other = GameObject::Create("Other");
    follower->SetTarget(other->transform());
    follower->SetEnabled(false);
    EXPECT_EQ(follower->target(), nullptr) << "disabling forgets the target";
}

TEST_F(Behaviours, FovUpdaterCopiesTheFieldOfView) {
    engine::Camera* source = MainCamera({0, 0, 0});
    engine::Camera* target = GameObject::Create("UI Camera")->AddComponent<engine::Camera>();
    source->SetFieldOfView(35.0f);
    auto* updater = GameObject::Create("Sync")->AddComponent<virel::FOVUpdater>();
    updater->SetSourceCamera(source);
    updater->SetTargetCamera(target);
    Frames(1);
    EXPECT_FLOAT_EQ(target->fieldOfView(), 35.0f);
}

TEST_F(Behaviours, ParticleDeactivatorHidesTheEffectOnceItsParticlesStop) {
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<virel::ParticleSystemDeactivator>();
    Frames(1);
    EXPECT_FALSE(bare->activeSelf()) << "nothing to watch: hidden in the first frame";

    GameObject* effect = GameObject::Create("Hit");
    GameObject* child = GameObject::Create("Sparks");
    child->transform()->SetParent(effect->transform());
    auto* system = child->AddComponent<engine::ParticleSystem>();
    system->main().loop = false;
    system->main().duration = 0.5f;
    system->main().startLifetime = 0.5f;
    system->Play();
    auto* deactivator = effect->AddComponent<virel::ParticleSystemDeactivator>();
    Frames(1);
    EXPECT_EQ(deactivator->watchedCount(), 1);
    EXPECT_TRUE(effect->activeSelf());
    Frames(30);
    EXPECT_TRUE(effect->activeSelf()) << "particles still alive";
    Frames(60);
    EXPECT_TRUE(system->isStopped());
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(Behaviours, RotateOverTimeStartsAtARandomAngleAndTurnsAboutUp) {
    engine::Random::InitState(17);
    const engine::Random::State before = engine::Random::state();
    auto* spinner = GameObject::Create("Gem")->AddComponent<virel::RotateOverTime>();
    spinner->SetRotateSpeed(90.0f);
    engine::Time::SetTimeScale(0.0f);
    Frames(1);
    engine::Random::SetState(before);
    const float expectedStart = engine::Random::Range(0.0f, 360.0f);
    EXPECT_FLOAT_EQ(spinner->randomStart(), expectedStart);
    const glm::vec3 startForward = spinner->transform()->forward();
    ExpectNear(startForward, engine::EulerToQuat({0, expectedStart, 0}) * glm::vec3(0, 0, 1));

    engine::Time::SetTimeScale(1.0f);
    Frames(60);
    const glm::vec3 later = spinner->transform()->forward();
    EXPECT_NEAR(later.y, 0.0f, 1e-5f) << "turns about the up axis only";
    EXPECT_NEAR(glm::dot(later, startForward), 0.0f, 1e-3f) << "a quarter turn in a second";
}

TEST_F(Behaviours, RotateOverTimeUiTurnsAboutZ) {
    auto* spinner = GameObject::Create("Spinner")->AddComponent<virel::RotateOverTimeUI>();
    Frames(60);
    ExpectNear(spinner->transform()->localEulerAngles(), glm::vec3(0, 0, 20.0f), 1e-2f);
}

TEST_F(Behaviours, SetSceneActiveMakesItsSceneTheActiveOne) {
    engine::SceneManager::RegisterBuilder("Extra", [](engine::Scene& scene) {
        GameObject::Create("Activator", &scene)->AddComponent<virel::SetSceneActive>();
    });
    engine::SceneManager::LoadScene("Extra", engine::LoadSceneMode::Additive);
    Frames(2);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Extra");
    engine::SceneManager::UnregisterBuilder("Extra");
}

class Tagged : public engine::Component {};

TEST_F(Behaviours, SceneObjectHelpers) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    GameObject* grandchild = GameObject::Create("Grandchild");
    child->transform()->SetParent(root->transform());
    grandchild->transform()->SetParent(child->transform());
    grandchild->SetTag("Respawn");
    root->SetTag("Respawn");

    EXPECT_EQ(virel::TransformExtensions::FindObjectsWithTag(root->transform(), "Respawn"),
              std::vector<GameObject*>{grandchild})
        << "the parent itself is not tested";
    GameObject* sibling = GameObject::Create("Sibling");
    sibling->transform()->SetParent(root->transform());
    sibling->SetTag("Respawn");
    child->SetTag("Respawn");
    EXPECT_EQ(virel::TransformExtensions::FindObjectsWithTag(root->transform(), "Respawn"),
              (std::vector<GameObject*>{child, grandchild, sibling}))
        << "depth first, each object before its descendants";

    EXPECT_EQ(virel::SceneObjectExtensions::GetObjectPath(grandchild), "/Root/Child/Grandchild");
    EXPECT_EQ(virel::SceneObjectExtensions::GetObjectPath(root), "/Root");

    Tagged* own = root->AddComponent<Tagged>();
    child->AddComponent<Tagged>();
    Tagged* found = nullptr;
    EXPECT_TRUE(virel::SceneObjectExtensions::TryGetComponentInChildren(root, found));
    EXPECT_EQ(found, own) << "the object's own component comes first";
    EXPECT_FALSE(virel::SceneObjectExtensions::TryGetComponentInChildren(sibling, found));
    EXPECT_EQ(found, nullptr);

    Tagged* added = virel::SceneObjectExtensions::GetOrAddComponent<Tagged>(sibling);
    EXPECT_EQ(virel::SceneObjectExtensions::GetOrAddComponent<Tagged>(sibling), added);
    EXPECT_EQ(sibling->GetComponents<Tagged>().size(), 1u);

    engine::Ref<Tagged> ref(added);
    EXPECT_EQ(virel::SceneObjectExtensions::NullCheck(ref), added);
    engine::Object::Destroy(sibling);
    Frames(1);
    EXPECT_EQ(virel::SceneObjectExtensions::NullCheck(ref), nullptr);
}

} // namespace

namespace {

TEST_F(Behaviours, EnvironmentSettingsReadAndWriteTheWholeLightingEnvironmentOfTheScene) {
    virel::EnvironmentSettings::Settings settings = virel::EnvironmentSettings::GetCurrentSettings();
    EXPECT_EQ(settings.AmbientLight, engine::Light::ambientColor()) << "the scene's own ambient light";
    settings.AmbientLight = engine::Color(0.2f, 0.3f, 0.4f);
    settings.Fog = true;
    settings.FogMode = engine::FogMode::Linear;
    settings.FogEndDistance = 42.0f;
    settings.Skybox = "sky/Dusk";
    settings.AmbientProbe[26] = 0.5f;
    virel::EnvironmentSettings::ApplySettingsToCurrentScene(settings);
    EXPECT_EQ(engine::Light::ambientColor(), engine::Color(0.2f, 0.3f, 0.4f)) << "what the renderer lights with";
    const virel::EnvironmentSettings::Settings read = virel::EnvironmentSettings::GetCurrentSettings();
    EXPECT_EQ(engine::DumpJson(engine::Json(read)), engine::DumpJson(engine::Json(settings)));

    settings.AmbientProbe.resize(3);
    settings.FogDensity = 0.2f;
    virel::EnvironmentSettings::ApplySettingsToCurrentScene(settings);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "27 coefficients"));
    EXPECT_EQ(virel::EnvironmentSettings::GetCurrentSettings().AmbientProbe[26], 0.5f) << "the scene keeps its probe";
    EXPECT_EQ(virel::EnvironmentSettings::GetCurrentSettings().FogDensity, 0.2f) << "the other fields are written";
}

TEST_F(Behaviours, EnvironmentSettingsAndTheDebugCameraRotatorLoadFromDesignerData) {
    engine::Templates::Register("env/Lighting", engine::Json::parse(R"({
        "name": "Lighting",
        "components": [{"type": "EnvironmentSettings", "fields": {"_sun": "Sun", "_hasEnvironmentSettings": true,
                         "_environmentSettings": {"Fog": true, "FogColor": [0.1, 0.2, 0.3, 1], "AmbientMode": 1}}},
                       {"type": "DebugCameraRotator"}]
    })"));
    GameObject* object = engine::Templates::Instantiate("env/Lighting", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr);
    auto* environment = object->GetComponent<virel::EnvironmentSettings>();
    ASSERT_NE(environment, nullptr);
    EXPECT_NE(object->GetComponent<virel::DebugCameraRotator>(), nullptr);
    EXPECT_EQ(environment->Sun(), "Sun");
    EXPECT_TRUE(environment->HasEnvironmentSettings());
    EXPECT_TRUE(environment->StoredSettings().Fog);
    EXPECT_EQ(environment->StoredSettings().AmbientMode, engine::AmbientMode::Trilight);
    EXPECT_EQ(environment->StoredSettings().FogEndDistance, 300.0f) << "missing fields keep their defaults";
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

} // namespace
