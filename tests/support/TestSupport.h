#pragma once
// Shared test pieces: a private temporary folder, scoped environment changes,
// a log recorder and a headless engine fixture whose persistent data folder is
// private to the test.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "virel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return _path; }
    fs::path operator/(const std::string& name) const { return _path / name; }

    void Write(const std::string& relative, const std::string& content) const {
        const fs::path file = _path / relative;
        ASSERT_TRUE(engine::FileUtil::CreateDirectories(file.parent_path()));
        ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(file, content));
    }

private:
    fs::path _path;
};

// Sets (or, with nullopt, removes) a variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }
    std::string _name;
    std::optional<std::string> _old;
};

class LogRecorder {
public:
    LogRecorder() : _echo(engine::Debug::EchoToStderr()) {
        engine::Debug::SetEchoToStderr(false);
        _id = engine::Debug::AddListener([this](const std::string& message, engine::LogType type, const engine::Object*) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.emplace_back(type, message);
        });
    }
    ~LogRecorder() {
        engine::Debug::RemoveListener(_id);
        engine::Debug::SetEchoToStderr(_echo);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> Of(engine::LogType type) const {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> found;
        for (const auto& [lineType, message] : _lines) {
            if (lineType == type) {
                found.push_back(message);
            }
        }
        return found;
    }
    std::vector<std::string> errors() const { return Of(engine::LogType::Error); }
    std::vector<std::string> warnings() const { return Of(engine::LogType::Warning); }
    bool empty() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines.empty();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;  // lines may come from any thread
    std::vector<std::pair<engine::LogType, std::string>> _lines;
    int _id = 0;
    bool _echo;
};

// Contains: any recorded line of the type holds the text.
inline bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A fresh headless engine per test, frames of 1/60 s, 50 Hz fixed steps.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath((_folder.path() / "persistent").string());
        engine::PlayerPrefs::Reload();
        _engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        _engine.reset();
        engine::Application::ResetForTests();
        engine::PlayerPrefs::Reload();
    }

    engine::Engine& eng() { return *_engine; }
    void Frames(int count, float dt = 1.0f / 60.0f) { _engine->RunFrames(count, dt); }

    TempFolder _folder;
    LogRecorder _log;
    std::unique_ptr<engine::Engine> _engine;
};

} // namespace vtest
