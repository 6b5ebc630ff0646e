#pragma once
// A headless engine with the cloud service (offline provider, an account the
// test names) and the save manager on a kept-alive services object, plus the
// means to put text into save slot 0 and read back what was stored there.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "tests/cloud/CloudTestSupport.h"

namespace savetest {

inline std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VIREL_TEST_FIXTURES) + "/saves/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Signs in like the test account, but while `defer` is set it holds the answer until Answer().
class DeferredAccount : public cloudtest::TestAccountSystem {
public:
    static inline bool defer = false;
    static inline DeferredAccount* current = nullptr;

    explicit DeferredAccount(kestrel::CloudService* service) : TestAccountSystem(service) { current = this; }
    ~DeferredAccount() override {
        if (current == this) {
            current = nullptr;
        }
    }
    void Authenticate(kestrel::AuthenticationResponseDelegate callback) override {
        if (!defer) {
            TestAccountSystem::Authenticate(std::move(callback));
            return;
        }
        _held = std::move(callback);
    }
    static void Answer() {
        defer = false;
        if (current != nullptr) {
            current->TestAccountSystem::Authenticate(std::move(current->_held));
        }
    }

private:
    kestrel::AuthenticationResponseDelegate _held;
};

class SaveTest : public cloudtest::CloudTest {
protected:
    void SetUp() override {
        cloudtest::CloudTest::SetUp();
        DeferredAccount::defer = false;
        platform = std::make_shared<cloudtest::TestPlatformConfig>();
        platform->makeAccount = [](kestrel::CloudService* service) {
            return std::make_shared<DeferredAccount>(service);
        };
        cloud = StartService(cloudtest::MakeConfig(platform));
        services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        save = services->AddComponent<virel::SaveGameManager>();
        Frames(1);
    }

    kestrel::ISaveSlotSystem* Slots() const { return cloud->GetSaveSlots(); }
    kestrel::ISaveSlot* Slot0() const { return Slots()->SaveSlots().front().get(); }

    // Signs the cloud service in to the test's account, so that slot files land in its folder.
    void SignIn() {
        bool answered = false;
        cloud->Authenticate([&](kestrel::ResultCode, const kestrel::AuthenticationResponseData&) { answered = true; });
        ASSERT_TRUE(RunUntil([&] { return answered; }));
        Slots()->LoadSlotsFromLocalStorage();
    }

    // What an earlier run of the game left in slot 0.
    void Seed(const std::string& text) {
        SignIn();
        ASSERT_TRUE(Slots()->Save(Slot0(), cloudtest::Text(text), 0, nullptr));
    }

    bool Authenticate() {
        save->AuthenticateCloud(false);
        return RunUntil([&] { return save->IsReady(); });
    }

    std::string Stored() const {
        const std::optional<kestrel::Bytes> bytes = Slots()->GetData(Slot0(), 0);
        return bytes ? cloudtest::Text(*bytes) : std::string();
    }

    std::shared_ptr<cloudtest::TestPlatformConfig> platform;
    kestrel::CloudService* cloud = nullptr;
    engine::GameObject* services = nullptr;
    virel::SaveGameManager* save = nullptr;
};

} // namespace savetest
