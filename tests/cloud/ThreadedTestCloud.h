#pragma once
// A cloud for the sync tests. TestCloudStore is the storage all devices of a
// test share (per account, per file id: the file's bytes and its change tag).
// TestCloudSystem is a provider over it that does each request on a worker
// thread after a delay and delivers the answer on the main thread in its
// per-frame step, as a platform SDK adapter must. The store can be told to
// fail, refuse commits, or hold a copy another device wrote.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudFileUtils.h"

namespace cloudtest {

class TestCloudStore {
public:
    struct Entry {
        kestrel::Bytes file;
        std::string tag;
    };

    // Every version gets the same tag, as this edition's platform does; else a new tag per version.
    bool fixedTag = false;
    std::atomic<int> minDelayMicros{200};
    std::atomic<int> maxDelayMicros{2000};

    std::optional<Entry> Get(const std::string& account, const std::string& id);
    std::vector<std::pair<std::string, std::string>> List(const std::string& account);
    std::string Put(const std::string& account, const std::string& id, const kestrel::Bytes& file);
    bool Erase(const std::string& account, const std::string& id);

    // Faults: every request fails with this probability (FailureNoNetwork); commits of
    // refused ids answer FailureNotEnoughCloudStorage.
    void SetFailProbability(double probability);
    void Refuse(const std::string& id, bool refuse);
    bool DrawFailure();
    bool IsRefused(const std::string& id);
    int Delay();

    void SetSeed(unsigned seed);

private:
    std::mutex _mutex;
    std::map<std::string, std::map<std::string, Entry>> _files;
    std::set<std::string> _refused;
    double _failProbability = 0.0;
    std::mt19937 _random{7};
    int _nextTag = 0;
};

class TestCloudSystem : public kestrel::BaseCloudSystem, public kestrel::IExecuteSystem {
public:
    TestCloudSystem(kestrel::CloudService* service, std::shared_ptr<TestCloudStore> store);
    ~TestCloudSystem() override;

    std::string Name() const override { return "TestCloudSystem"; }
    void Execute() override;
    void Reset() override;

    // Requests sent and not yet delivered.
    int Outstanding() const { return _outstanding; }
    int requestsSent = 0;
    // Reply handlers this provider ran off the main thread (must stay 0).
    std::atomic<int> offThreadDeliveries{0};

protected:
    void PerformFetch(const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback) override;
    void PerformCommit(const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback) override;
    void PerformDelete(const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback) override;
    void PerformResolve(const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback) override;
    void PerformFetchAllIds(const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback) override;

private:
    enum class Kind { Commit, Fetch, Delete, Resolve, FetchAll };
    struct Reply {
        Kind kind;
        kestrel::ResponseDelegate callback;
        kestrel::ResultCode code;
        kestrel::CloudResponseData data;
        std::optional<kestrel::Bytes> download;
        unsigned generation;
    };
    struct Job {
        std::function<Reply()> work;
    };

    void Submit(Kind kind, const kestrel::CloudFileData& data, kestrel::ResponseDelegate callback,
                std::function<void(Reply&)> work);
    void WorkerLoop();
    std::string Account() const;

    std::shared_ptr<TestCloudStore> _store;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<Reply> _replies;
    bool _stopping = false;
    unsigned _generation = 0;
    int _outstanding = 0;
    std::thread::id _mainThread;
    std::thread _worker;
};

} // namespace cloudtest
