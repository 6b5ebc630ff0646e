#include "tests/cloud/ThreadedTestCloud.h"

#include <chrono>

#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudService.h"

namespace cloudtest {

using kestrel::Bytes;
using kestrel::CloudFileData;
using kestrel::CloudResponseData;
using kestrel::ResultCode;

std::optional<TestCloudStore::Entry> TestCloudStore::Get(const std::string& account, const std::string& id) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto folder = _files.find(account);
    if (folder == _files.end()) {
        return std::nullopt;
    }
    const auto it = folder->second.find(id);
    if (it == folder->second.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::pair<std::string, std::string>> TestCloudStore::List(const std::string& account) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::pair<std::string, std::string>> ids;
    for (const auto& [id, entry] : _files[account]) {
        ids.emplace_back(id, entry.tag);
    }
    return ids;
}

std::string TestCloudStore::Put(const std::string& account, const std::string& id, const Bytes& file) {
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string tag = fixedTag ? std::string("TestChangeTag") : "v" + std::to_string(++_nextTag);
    _files[account][id] = Entry{file, tag};
    return tag;
}

bool TestCloudStore::Erase(const std::string& account, const std::string& id) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _files[account].erase(id) > 0;
}

void TestCloudStore::SetFailProbability(double probability) {
    std::lock_guard<std::mutex> lock(_mutex);
    _failProbability = probability;
}

void TestCloudStore::Refuse(const std::string& id, bool refuse) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (refuse) {
        _refused.insert(id);
    } else {
        _refused.erase(id);
    }
}

bool TestCloudStore::DrawFailure() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _failProbability > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _failProbability;
}

bool TestCloudStore::IsRefused(const std::string& id) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _refused.count(id) > 0;
}

int TestCloudStore::Delay() {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::uniform_int_distribution<int>(minDelayMicros, maxDelayMicros)(_random);
}

void TestCloudStore::SetSeed(unsigned seed) {
    std::lock_guard<std::mutex> lock(_mutex);
    _random.seed(seed);
}

TestCloudSystem::TestCloudSystem(kestrel::CloudService* service, std::shared_ptr<TestCloudStore> store)
    : BaseCloudSystem(service), _store(std::move(store)), _mainThread(std::this_thread::get_id()) {
    _worker = std::thread([this] { WorkerLoop(); });
}

TestCloudSystem::~TestCloudSystem() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _worker.join();
}

std::string TestCloudSystem::Account() const {
    const std::string account = _cloudService ? _cloudService->AccountId() : std::string();
    return account.empty() ? std::string("(none)") : account;
}

void TestCloudSystem::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(_store->Delay()));
        Reply reply = job.work();
        std::lock_guard<std::mutex> lock(_mutex);
        _replies.push_back(std::move(reply));
    }
}

void TestCloudSystem::Submit(Kind kind, const CloudFileData& data, kestrel::ResponseDelegate callback,
                             std::function<void(Reply&)> work) {
    ++requestsSent;
    ++_outstanding;
    std::lock_guard<std::mutex> lock(_mutex);
    const unsigned generation = _generation;
    _jobs.push_back(Job{[kind, data, callback, work, generation]() {
        Reply reply{kind, callback, ResultCode::Failure, CloudResponseData(data.Id), std::nullopt, generation};
        work(reply);
        return reply;
    }});
    _wake.notify_one();
}

void TestCloudSystem::PerformCommit(const CloudFileData& data, kestrel::ResponseDelegate callback) {
    // The adapter reads the file where it lies, as the platform uploads it whole.
    Bytes file;
    const bool read = kestrel::CloudFileUtils::FileReadBytes(data.Filepath, file);
    const std::string account = Account();
    Submit(Kind::Commit, data, std::move(callback), [this, data, file, read, account](Reply& reply) {
        if (_store->DrawFailure()) {
            reply.code = ResultCode::FailureNoNetwork;
        } else if (_store->IsRefused(data.Id)) {
            reply.code = ResultCode::FailureNotEnoughCloudStorage;
        } else if (read) {
            reply.code = ResultCode::Success;
            reply.data = CloudResponseData(data.Id, data.Filepath, _store->Put(account, data.Id, file));
        }
    });
}

void TestCloudSystem::PerformResolve(const CloudFileData& data, kestrel::ResponseDelegate callback) {
    Bytes file;
    const bool read = kestrel::CloudFileUtils::FileReadBytes(data.Filepath, file);
    const std::string account = Account();
    Submit(Kind::Resolve, data, std::move(callback), [this, data, file, read, account](Reply& reply) {
        if (_store->DrawFailure()) {
            reply.code = ResultCode::FailureNoNetwork;
        } else if (read) {
            reply.code = ResultCode::Success;
            reply.data = CloudResponseData(data.Id, data.Filepath, _store->Put(account, data.Id, file));
        }
    });
}

void TestCloudSystem::PerformFetch(const CloudFileData& data, kestrel::ResponseDelegate callback) {
    const std::string account = Account();
    Submit(Kind::Fetch, data, std::move(callback), [this, data, account](Reply& reply) {
        if (_store->DrawFailure()) {
            reply.code = ResultCode::FailureNoNetwork;
            return;
        }
        const std::optional<TestCloudStore::Entry> entry = _store->Get(account, data.Id);
        if (!entry) {
            reply.code = ResultCode::FailureItemNotInCloud;
            return;
        }
        reply.code = ResultCode::Success;
        reply.download = entry->file;
        reply.data = CloudResponseData(data.Id, std::string(), entry->tag);
    });
}

void TestCloudSystem::PerformDelete(const CloudFileData& data, kestrel::ResponseDelegate callback) {
    const std::string account = Account();
    Submit(Kind::Delete, data, std::move(callback), [this, data, account](Reply& reply) {
        if (_store->DrawFailure()) {
            reply.code = ResultCode::FailureNoNetwork;
            return;
        }
        reply.code = _store->Erase(account, data.Id) ? ResultCode::Success : ResultCode::FailureItemNotInCloud;
    });
}

void TestCloudSystem::PerformFetchAllIds(const CloudFileData& data, kestrel::ResponseDelegate callback) {
    const std::string account = Account();
    Submit(Kind::FetchAll, data, std::move(callback), [this, account](Reply& reply) {
        if (_store->DrawFailure()) {
            reply.code = ResultCode::FailureNoNetwork;
            return;
        }
        reply.code = ResultCode::Success;
        reply.data = CloudResponseData();
        for (const auto& [id, tag] : _store->List(account)) {
            reply.data.AddFileMetaData(id, std::string(), tag);
        }
    });
}

void TestCloudSystem::Execute() {
    std::vector<Reply> replies;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        replies.swap(_replies);
    }
    for (Reply& reply : replies) {
        --_outstanding;
        if (reply.generation != _generation) {
            continue;  // asked before a reset: the framework has forgotten it
        }
        if (std::this_thread::get_id() != _mainThread) {
            ++offThreadDeliveries;
        }
        if (reply.download) {
            // Downloads land in the cache folder under the bare id, as the platform adapter writes them.
            auto* files = _cloudService->GetSystem<kestrel::CloudFileSystem>();
            std::string path;
            if (files && files->WriteDataToTempCachePath(reply.data.FirstFileDataId(), *reply.download, path)) {
                reply.data.Filedata()[0].Filepath = path;
            }
        }
        switch (reply.kind) {
        case Kind::Commit: OnInternalCommited(reply.callback, reply.code, reply.data); break;
        case Kind::Fetch: OnInternalFetched(reply.callback, reply.code, reply.data); break;
        case Kind::Delete: OnInternalDeleted(reply.callback, reply.code, reply.data); break;
        case Kind::Resolve: OnInternalResolved(reply.callback, reply.code, reply.data); break;
        case Kind::FetchAll: OnInternalFetchedAllIds(reply.callback, reply.code, reply.data); break;
        }
    }
}

void TestCloudSystem::Reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _outstanding -= static_cast<int>(_jobs.size());
    _jobs.clear();
    ++_generation;
}

} // namespace cloudtest
