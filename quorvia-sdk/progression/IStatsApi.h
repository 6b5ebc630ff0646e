#pragma once
#include <string>

#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/progression/ProgressionRecords.h"

namespace quorvia {

class IStatsApi {
public:
    virtual ~IStatsApi() = default;
    virtual Future<QuorviaResult<SubmitStatRecordResult>> SubmitStatRecordNow(const StatRecord& record) = 0;
    virtual void SubmitStatRecord(const StatRecord& record) = 0;
    virtual Future<QuorviaResult<AggregatedStat>> GetAggregatedStat(const std::string& statName) = 0;
};

// Off the platform: a submitted stat is its own total; every total reads 0.
class NoOpStatsApi : public IStatsApi {
public:
    Future<QuorviaResult<SubmitStatRecordResult>> SubmitStatRecordNow(const StatRecord& record) override;
    void SubmitStatRecord(const StatRecord& record) override;
    Future<QuorviaResult<AggregatedStat>> GetAggregatedStat(const std::string& statName) override;
};

} // namespace quorvia
