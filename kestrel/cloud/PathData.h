#pragma once
// The folders of the current account, laid out by CloudFileSystem.
#include <string>

#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class PathData : public IComponentData {
public:
    const std::string& GetPersistentDataPath() const { return _persistentDataPath; }
    void SetPersistentDataPath(const std::string& path) { _persistentDataPath = path; }
    const std::string& GetCacheDataPath() const { return _cacheDataPath; }
    void SetCacheDataPath(const std::string& path) { _cacheDataPath = path; }
    const std::string& GetTempPath() const { return _tempPath; }
    void SetTempPath(const std::string& path) { _tempPath = path; }
    const std::string& GetPreferencesDataPath() const { return _preferencesDataPath; }
    void SetPreferencesDataPath(const std::string& path) { _preferencesDataPath = path; }
    const std::string& EditorConflictFolderPath() const { return _editorConflictFolderPath; }
    void SetEditorConflictFolderPath(const std::string& path) { _editorConflictFolderPath = path; }

    void Reset() override {
        _persistentDataPath.clear();
        _cacheDataPath.clear();
        _tempPath.clear();
        _preferencesDataPath.clear();
    }

private:
    std::string _persistentDataPath;
    std::string _cacheDataPath;
    std::string _tempPath;
    std::string _preferencesDataPath;
    std::string _editorConflictFolderPath;
};

} // namespace kestrel
