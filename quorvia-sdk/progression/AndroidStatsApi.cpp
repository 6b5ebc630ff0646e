#include "quorvia-sdk/progression/AndroidStatsApi.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/progression/ProgressionParsers.h"

namespace quorvia {

std::shared_ptr<engine::JavaObject> AndroidStatsApi::_javaSdk;

AndroidStatsApi::AndroidStatsApi(std::shared_ptr<engine::JavaObject> sdk) { _javaSdk = std::move(sdk); }

Future<QuorviaResult<SubmitStatRecordResult>> AndroidStatsApi::SubmitStatRecordNow(const StatRecord& record) {
    QvLog::Log("QuorviaAndroidStats SubmitStatNow: " + record.Name + ", value: " + std::to_string(record.Value));
    return AndroidAsyncCall<SubmitStatRecordResult>(_javaSdk, "submitStatNow", {record.Name, record.Value},
                                                    &ProgressionParsers::ToSubmitStatRecordResult);
}

void AndroidStatsApi::SubmitStatRecord(const StatRecord& record) {
    QvLog::Log("QuorviaAndroidStats SubmitStat: ");
    const engine::JavaCallResult sent =
        _javaSdk ? _javaSdk->Call("submitStat", {record.Name, record.Value}) : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("submitStat failed: " + sent.error);
    }
}

Future<QuorviaResult<AggregatedStat>> AndroidStatsApi::GetAggregatedStat(const std::string& statName) {
    QvLog::Log("QuorviaAndroidStats GetAggregatedStat  statName: " + statName);
    return AndroidAsyncCall<AggregatedStat>(_javaSdk, "getAggregatedStat", {statName}, &ProgressionParsers::ToAggregatedStat);
}

} // namespace quorvia
