#pragma once
// Helpers for the io tests: a private temporary folder per test, scoped
// environment changes and a log recorder.
#include "tests/support/TestSupport.h"
#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace iotest {

namespace fs = std::filesystem;
using vtest::LogRecorder;
using vtest::ScopedEnv;
using vtest::TempFolder;

// Each test gets its own persistent folder through the override variable and a fresh facade.
class IoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::ResetForTests();
        engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        engine::Application::ResetForTests();
        engine::PlayerPrefs::Reload();
    }

    fs::path persistent() const { return _folder.path() / "persistent"; }

    TempFolder _folder;
    ScopedEnv _override{"VIREL_DATA_DIR_OVERRIDE", (_folder.path() / "persistent").string()};
};

} // namespace iotest
