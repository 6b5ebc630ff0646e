#pragma once
// Stats through the platform's Java SDK object.
#include <memory>

#include "quorvia-sdk/progression/IStatsApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidStatsApi : public IStatsApi {
public:
    explicit AndroidStatsApi(std::shared_ptr<engine::JavaObject> sdk);
    Future<QuorviaResult<SubmitStatRecordResult>> SubmitStatRecordNow(const StatRecord& record) override;
    // Fire and forget: the platform gets no callback.
    void SubmitStatRecord(const StatRecord& record) override;
    Future<QuorviaResult<AggregatedStat>> GetAggregatedStat(const std::string& statName) override;

private:
    static std::shared_ptr<engine::JavaObject> _javaSdk;
};

} // namespace quorvia
