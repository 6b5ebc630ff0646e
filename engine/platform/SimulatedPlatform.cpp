#include "engine/platform/SimulatedPlatform.h"

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaList.h"
#include "engine/platform/JavaMap.h"
#include "engine/platform/SafeFileName.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kPlatformNotInitialized = -2;
constexpr int kPlayerNotSelected = -3;
constexpr int kProfileRequestLimitExceeded = -2001;
constexpr int kProfileNotFound = -2002;
constexpr int kPreferredLanguageInvalid = -2004;

std::mutex g_installMutex;
std::shared_ptr<SimulatedPlatform> g_installed;

std::shared_ptr<JavaObject> ErrorObject(int code, const std::string& message) {
    auto error = JavaObject::Make("com.quorvia.games.QvError");
    error->SetField("code", static_cast<std::int32_t>(code)).SetField("message", message);
    return error;
}

JavaValue ResultObject(JavaValue error, JavaValue data) {
    auto result = JavaObject::Make("com.quorvia.games.QvResult");
    result->SetField("error", std::move(error)).SetField("data", std::move(data));
    return result;
}

JavaValue Success(JavaValue data = {}) { return ResultObject({}, std::move(data)); }
JavaValue Failure(int code, const std::string& message) { return ResultObject(ErrorObject(code, message), {}); }

JavaValue TextObject(const std::string& className, const std::string& text) {
    auto object = JavaObject::Make(className);
    object->SetText(text);
    return object;
}

JavaValue Container(const SimulatedBlobStore::Copy& copy) {
    auto container = JavaObject::Make("com.quorvia.games.blobstore.BlobContainer");
    container->SetField("serverSyncTimestamp", copy.serverSyncTimestamp).SetField("base64String", JavaValue(copy.base64));
    return container;
}

JavaValue ConflictObject(const std::optional<SimulatedBlobStore::Conflict>& conflict) {
    if (!conflict) {
        return {};
    }
    auto object = JavaObject::Make("com.quorvia.games.blobstore.BlobConflict");
    object->SetField("local", Container(conflict->local)).SetField("remote", Container(conflict->remote));
    return object;
}

// What a blob-store outcome looks like on the wire; `shape` builds the data object.
template <typename Shape>
JavaValue BlobAnswer(const SimulatedBlobStore::Outcome& outcome, Shape shape) {
    if (outcome.code != 0) {
        return Failure(outcome.code, outcome.message);
    }
    return Success(shape(outcome));
}

// A language such as "fr", optionally followed by "-" parts of 2 to 8 letters or digits.
bool IsLanguageCode(const std::string& code) {
    std::size_t i = 0;
    while (i < code.size() && std::isalpha(static_cast<unsigned char>(code[i]))) {
        ++i;
    }
    if (i < 2 || i > 3) {
        return false;
    }
    while (i < code.size()) {
        if (code[i] != '-') {
            return false;
        }
        const std::size_t start = ++i;
        while (i < code.size() && std::isalnum(static_cast<unsigned char>(code[i]))) {
            ++i;
        }
        if (i - start < 2 || i - start > 8) {
            return false;
        }
    }
    return true;
}

std::string OsVersion() {
    utsname name{};
    if (::uname(&name) != 0) {
        return "unknown";
    }
    return std::string(name.sysname) + " " + name.release;
}

} // namespace

std::shared_ptr<SimulatedPlatform> SimulatedPlatform::Install(SimulatedPlatformOptions options) {
    auto platform = std::make_shared<SimulatedPlatform>(std::move(options));
    std::shared_ptr<SimulatedPlatform> previous;
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        previous = std::move(g_installed);
        g_installed = platform;
    }
    std::weak_ptr<SimulatedPlatform> weak = platform;
    JavaBridge::RegisterClass(ClassName, [weak](const std::vector<JavaValue>& args) -> std::shared_ptr<JavaObject> {
        if (!args.empty()) {
            return nullptr;
        }
        return weak.lock();
    });
    return platform;
}

void SimulatedPlatform::Uninstall() {
    JavaBridge::UnregisterClass(ClassName);
    std::shared_ptr<SimulatedPlatform> previous;
    std::lock_guard<std::mutex> lock(g_installMutex);
    previous = std::move(g_installed);
}

std::shared_ptr<SimulatedPlatform> SimulatedPlatform::Installed() {
    std::lock_guard<std::mutex> lock(g_installMutex);
    return g_installed;
}

std::string SimulatedPlatform::DefaultCloudFolder() {
    if (const char* folder = std::getenv("VIREL_CLOUD_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    fs::path persistent = fs::path(Application::persistentDataPath());
    if (!persistent.has_filename()) {
        persistent = persistent.parent_path();  // a trailing separator
    }
    return (persistent.parent_path() / "cloud").string();
}

SimulatedPlatform::SimulatedPlatform(SimulatedPlatformOptions options)
    : JavaObject(ClassName),
      _options(std::move(options)),
      _store((_options.cloudFolder = _options.cloudFolder.empty() ? DefaultCloudFolder() : _options.cloudFolder),
             (_options.deviceId = _options.deviceId.empty() ? Application::deviceUniqueIdentifier() : _options.deviceId),
             _options.blobLimits),
      _delayRandom(_options.seed),
      _threads(std::make_unique<PlatformThreads>(_options.threads)) {
    _profile = LoadProfile(_options.playerId, _options.handle, _options.preferredLanguage);
    DefineCalls();
}

SimulatedPlatform::~SimulatedPlatform() { _threads->Stop(); }

void SimulatedPlatform::InjectError(const std::string& method, int code, const std::string& message, int count) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (int i = 0; i < count; ++i) {
        _injections[method].push_back(Injection{code, message, nullptr});
    }
}

void SimulatedPlatform::InjectReply(const std::string& method, ReplyMaker reply, int count) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (int i = 0; i < count; ++i) {
        _injections[method].push_back(Injection{0, {}, reply});
    }
}

void SimulatedPlatform::SetDelay(std::chrono::milliseconds minDelay, std::chrono::milliseconds maxDelay) {
    std::lock_guard<std::mutex> lock(_mutex);
    _options.minDelay = minDelay;
    _options.maxDelay = std::max(minDelay, maxDelay);
}

void SimulatedPlatform::SignIn(const std::string& playerId, const std::string& handle, const std::string& preferredLanguage) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _profile = LoadProfile(playerId, handle, preferredLanguage);
    }
    AnnounceSignIn();
}

std::vector<SimulatedPlatform::Notice> SimulatedPlatform::Notices() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _notices;
}

bool SimulatedPlatform::initialized() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _initialized;
}

bool SimulatedPlatform::TakeInjection(const std::string& method, Injection* injection) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto found = _injections.find(method);
    if (found == _injections.end() || found->second.empty()) {
        return false;
    }
    *injection = std::move(found->second.front());
    found->second.pop_front();
    return true;
}

std::chrono::milliseconds SimulatedPlatform::NextDelay() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::uniform_int_distribution<long long> pick(_options.minDelay.count(), std::max(_options.minDelay, _options.maxDelay).count());
    return std::chrono::milliseconds(pick(_delayRandom));
}

void SimulatedPlatform::Report(std::function<void()> report) {
    _threads->Post(NextDelay(), std::move(report));
}

void SimulatedPlatform::Async(const std::string& method, const std::vector<JavaValue>& args, std::function<JavaValue()> answer) {
    const std::shared_ptr<JavaObject> callback = args.back().AsObject();
    // The injection is taken when the call is made, so answers follow the order of calls.
    Injection injection;
    const bool injected = TakeInjection(method, &injection);
    bool ready;
    std::string player;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ready = _initialized;
        player = _profile.playerId;
    }
    Report([this, callback, method, injected, injection, ready, player, answer = std::move(answer)] {
        JavaValue result;
        if (injected) {
            result = injection.reply ? injection.reply() : Failure(injection.code, injection.message);
        } else if (!ready) {
            result = Failure(kPlatformNotInitialized, "Platform not initialized");
        } else if (player.empty()) {
            result = Failure(kPlayerNotSelected, "No player signed in");
        } else {
            result = answer();
        }
        const JavaCallResult delivered = callback->Call("onResult", {result});
        if (!delivered.ok) {
            Debug::LogWarning("QvTesselSdk: the callback of " + method + " refused its answer: " + delivered.error);
        }
    });
}

void SimulatedPlatform::DefineCalls() {
    using T = JavaType;
    const auto player = [this] {
        std::lock_guard<std::mutex> lock(_mutex);
        return _profile.playerId;
    };
    // Asynchronous calls: the callback comes last and may not be null.
    const auto async = [this](const std::string& name, JavaSignature signature, auto answer) {
        signature.push_back(T::Object);
        DefineMethod(name, signature, [this, name, answer](const std::vector<JavaValue>& args) {
            if (args.back().IsNull()) {
                return JavaCallResult::Failure("NullPointerException: " + name + " without a callback");
            }
            Async(name, args, [answer, args] { return answer(args); });
            return JavaCallResult::Success();
        });
    };

    DefineMethod("init", {T::Object}, [this](const std::vector<JavaValue>& args) {
        if (args[0].IsNull()) {
            return JavaCallResult::Failure("IllegalArgumentException: init without a context");
        }
        Profile profile;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _initialized = true;
            profile = _profile;
        }
        StoreProfile(profile);
        return JavaCallResult::Success();
    });
    DefineMethod("registerQuorviaCallback", {T::Object}, [this](const std::vector<JavaValue>& args) {
        if (const std::shared_ptr<JavaObject> listener = args[0].AsObject()) {
            std::lock_guard<std::mutex> lock(_mutex);
            _pluginListeners.push_back(listener);
        }
        AnnounceSignIn();
        return JavaCallResult::Success();
    });
    DefineMethod("registerCrashReporterConfigChangeListener", {T::Object}, [this](const std::vector<JavaValue>& args) {
        const std::shared_ptr<JavaObject> listener = args[0].AsObject();
        if (listener) {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _configListeners.push_back(listener);
            }
            Report([this, listener] { listener->Call("onConfigChanged", {CrashReporterConfig()}); });
        }
        return JavaCallResult::Success();
    });

    async("getBlobs", {}, [this, player](const std::vector<JavaValue>&) {
        return BlobAnswer(_store.List(player()), [](const SimulatedBlobStore::Outcome& outcome) {
            std::vector<JavaValue> names(outcome.names.begin(), outcome.names.end());
            return JavaValue(JavaList::Make(std::move(names)));
        });
    });
    async("writeBlob", {T::String, T::String}, [this, player](const std::vector<JavaValue>& args) {
        return BlobAnswer(_store.Write(player(), args[0].AsString().value_or(""), args[1].AsString()),
                          [](const SimulatedBlobStore::Outcome& outcome) {
                              auto data = JavaObject::Make("com.quorvia.games.blobstore.WriteBlobResult");
                              data->SetField("conflict", ConflictObject(outcome.conflict));
                              return JavaValue(data);
                          });
    });
    async("readBlob", {T::String}, [this, player](const std::vector<JavaValue>& args) {
        return BlobAnswer(_store.Read(player(), args[0].AsString().value_or("")), [](const SimulatedBlobStore::Outcome& outcome) {
            auto data = JavaObject::Make("com.quorvia.games.blobstore.ReadBlobResult");
            data->SetField("conflict", ConflictObject(outcome.conflict));
            data->SetField("blobContainer", outcome.blob ? Container(*outcome.blob) : JavaValue());
            return JavaValue(data);
        });
    });
    async("deleteBlob", {T::String}, [this, player](const std::vector<JavaValue>& args) {
        return BlobAnswer(_store.Delete(player(), args[0].AsString().value_or("")), [](const SimulatedBlobStore::Outcome& outcome) {
            auto data = JavaObject::Make("com.quorvia.games.blobstore.DeleteBlobResult");
            data->SetField("conflict", ConflictObject(outcome.conflict));
            return JavaValue(data);
        });
    });
    async("resolveConflict", {T::String, T::Int}, [this, player](const std::vector<JavaValue>& args) {
        return BlobAnswer(_store.Resolve(player(), args[0].AsString().value_or(""), *args[1].AsInt()),
                          [](const SimulatedBlobStore::Outcome&) { return JavaValue(); });
    });
    async("getProfiles", {T::StringArray}, [this](const std::vector<JavaValue>& args) {
        return ProfilesAnswer(args[0].AsStringArray().value_or(std::vector<std::string>{}));
    });
    async("setPreferredLanguage", {T::String}, [this](const std::vector<JavaValue>& args) {
        return SetLanguage(args[0].AsString().value_or(""));
    });
    async("resetPreferredLanguage", {}, [this](const std::vector<JavaValue>&) { return SetLanguage(_options.preferredLanguage); });

    DefineMethod("getCurrentProfile", {}, [this](const std::vector<JavaValue>&) {
        Injection injection;
        if (TakeInjection("getCurrentProfile", &injection)) {
            return JavaCallResult::Success(injection.reply ? injection.reply() : Failure(injection.code, injection.message));
        }
        return JavaCallResult::Success(CurrentProfileResult());
    });
    DefineMethod("getQvgSdkVersion", {}, [this](const std::vector<JavaValue>&) { return JavaCallResult::Success(_options.sdkVersion); });
    DefineMethod("getCrashReporterConfig", {}, [this](const std::vector<JavaValue>&) { return JavaCallResult::Success(CrashReporterConfig()); });

    const auto notice = [this](const std::string& name, JavaSignature signature) {
        DefineMethod(name, std::move(signature), [this, name](const std::vector<JavaValue>& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            _notices.push_back(Notice{name, args});
            return JavaCallResult::Success();
        });
    };
    notice("sendCLEvent", {T::String, T::String});
    notice("logToEventSink", {T::String, T::String});
    notice("registerMessagingToken", {T::String});
    notice("notifyMessagingEvent", {T::Int, T::String});
    notice("handleDeepLink", {T::String, T::Boolean});
}

JavaValue SimulatedPlatform::CurrentProfileResult() {
    Profile profile;
    bool ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        profile = _profile;
        ready = _initialized;
    }
    if (!ready) {
        return Failure(kPlatformNotInitialized, "Platform not initialized");
    }
    if (profile.playerId.empty()) {
        return Failure(kPlayerNotSelected, "No player signed in");
    }
    const std::string legacyId = _options.legacyGamerProfileId.empty() ? "legacy-" + profile.playerId : _options.legacyGamerProfileId;
    const std::string legacyToken =
        _options.legacyGamerAccessToken.empty() ? "token-" + profile.playerId : _options.legacyGamerAccessToken;
    auto data = JavaObject::Make("com.quorvia.games.profiles.CurrentProfile");
    const auto text = [](std::string value) {
        return [value](const std::vector<JavaValue>&) { return JavaCallResult::Success(value); };
    };
    data->DefineMethod("getPlayerId", {}, text(profile.playerId));
    data->DefineMethod("getHandle", {}, text(profile.handle));
    data->DefineMethod("getPreferredLanguage", {}, text(profile.language));
    data->DefineMethod("getLegacyGamerProfileId", {}, [legacyId](const std::vector<JavaValue>&) {
        return JavaCallResult::Success(Success(TextObject("java.lang.String", legacyId)));
    });
    data->DefineMethod("getLegacyGamerAccessToken", {}, [legacyToken](const std::vector<JavaValue>&) {
        return JavaCallResult::Success(Success(TextObject("java.lang.String", legacyToken)));
    });
    return Success(data);
}

std::shared_ptr<JavaObject> SimulatedPlatform::CrashReporterConfig() const {
    std::string player;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        player = _profile.playerId;
    }
    auto config = JavaObject::Make("com.quorvia.games.performance.crashreporting.CrashReporterConfig");
    config->SetField("projectId", "virel-simulated")
        .SetField("playerId", player)
        .SetField("applicationId", "com.virel.game")
        .SetField("applicationVersion", Application::version())
        .SetField("applicationBuildVersion", Application::version())
        .SetField("deviceModel", Application::deviceModel())
        .SetField("deviceOSVersion", OsVersion())
        .SetField("applicationIsInForeground", true);
    return config;
}

SimulatedPlatform::Profile SimulatedPlatform::LoadProfile(const std::string& playerId, const std::string& handle,
                                                          const std::string& language) const {
    Profile profile{playerId, handle, language};
    if (!SafeFileName::IsValid(playerId)) {
        return profile;
    }
    // The language the player chose before, on any device, outlives the process.
    const fs::path file = _store.cloudFolder() / "players" / playerId / "profile.json";
    if (const std::optional<std::string> text = FileUtil::ReadFile(file)) {
        const std::optional<Json> json = ParseJson(*text);
        if (json && json->is_object() && json->value("language", Json()).is_string()) {
            profile.language = (*json)["language"].get<std::string>();
        }
    }
    return profile;
}

void SimulatedPlatform::StoreProfile(const Profile& profile) const {
    if (!SafeFileName::IsValid(profile.playerId)) {
        return;
    }
    const fs::path file = _store.cloudFolder() / "players" / profile.playerId / "profile.json";
    const Json json{{"playerId", profile.playerId}, {"handle", profile.handle}, {"language", profile.language}};
    std::string error;
    if (!FileUtil::CreateDirectories(file.parent_path(), &error) || !FileUtil::WriteFileAtomic(file, DumpJson(json, true), &error)) {
        Debug::LogError("QvTesselSdk: cannot store the profile: " + error);
    }
}

void SimulatedPlatform::AnnounceSignIn() {
    std::vector<std::shared_ptr<JavaObject>> plugins;
    std::vector<std::shared_ptr<JavaObject>> configs;
    Profile profile;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_initialized) {
            return;
        }
        plugins = _pluginListeners;
        configs = _configListeners;
        profile = _profile;
    }
    StoreProfile(profile);
    Report([this, plugins, configs] {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_profile.playerId.empty()) {
                return;
            }
        }
        for (const auto& listener : plugins) {
            listener->Call("onMessage", {SignedInMessage});
        }
        for (const auto& listener : configs) {
            listener->Call("onConfigChanged", {CrashReporterConfig()});
        }
    });
}

JavaValue SimulatedPlatform::ProfilesAnswer(const std::vector<std::string>& ids) const {
    if (ids.size() > _options.maxProfileRequest) {
        return Failure(kProfileRequestLimitExceeded, "At most " + std::to_string(_options.maxProfileRequest) + " profiles per request");
    }
    std::vector<JavaMap::Entry> entries;
    std::vector<std::string> seen;
    for (const std::string& id : ids) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
            continue;
        }
        seen.push_back(id);
        auto entry = JavaObject::Make("com.quorvia.games.profiles.ProfileEntry");
        std::optional<Json> stored;
        if (SafeFileName::IsValid(id)) {
            if (const std::optional<std::string> text = FileUtil::ReadFile(_store.cloudFolder() / "players" / id / "profile.json")) {
                stored = ParseJson(*text);
            }
        }
        if (stored && stored->is_object() && stored->value("handle", Json()).is_string()) {
            auto profile = JavaObject::Make("com.quorvia.games.profiles.Profile");
            profile->SetField("playerId", id).SetField("handle", (*stored)["handle"].get<std::string>());
            entry->SetField("profile", profile);
        } else {
            entry->SetField("error", ErrorObject(kProfileNotFound, "Profile not found"));
        }
        entries.emplace_back(id, entry);
    }
    return Success(JavaMap::Make(std::move(entries)));
}

JavaValue SimulatedPlatform::SetLanguage(const std::string& language) {
    if (!IsLanguageCode(language)) {
        return Failure(kPreferredLanguageInvalid, "Invalid language code");
    }
    Profile profile;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _profile.language = language;
        profile = _profile;
    }
    StoreProfile(profile);
    return Success(TextObject("java.util.Locale", language));
}

} // namespace engine
