#include "quorvia-sdk/blobstore/AndroidBlobStoreParsers.h"

#include "engine/platform/Base64.h"
#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidJavaConverter.h"
#include "quorvia-sdk/QvLog.h"

namespace quorvia {

namespace {

template <typename T>
QuorviaResult<T> Broken(const std::string& what) {
    return QuorviaResult<T>(AndroidJavaConverter::Unreadable(what));
}

// The data object of a reply, which every blob reply but the list must have.
std::shared_ptr<engine::JavaObject> DataObject(const engine::JavaValue& data) { return data.AsObject(); }

} // namespace

QuorviaResult<std::optional<BlobContainer>> AndroidBlobStoreParsers::ParseBlobContainer(const engine::JavaValue& object,
                                                                                         const std::string& infoTag) {
    using Result = QuorviaResult<std::optional<BlobContainer>>;
    if (object.IsNull()) {
        LogBase64String(infoTag, std::nullopt);
        return Result(std::optional<BlobContainer>());
    }
    const std::shared_ptr<engine::JavaObject> container = object.AsObject();
    if (!container) {
        return Broken<std::optional<BlobContainer>>(infoTag + " is not a blob container");
    }
    const engine::JavaValue timestamp = container->GetField("serverSyncTimestamp");
    const engine::JavaValue base64 = container->GetField("base64String");
    if (!timestamp.Fits(engine::JavaType::String) || !base64.Fits(engine::JavaType::String)) {
        return Broken<std::optional<BlobContainer>>(infoTag + " has fields that are not text");
    }
    std::optional<BlobContainer::Bytes> bytes;
    if (const std::optional<std::string> text = base64.AsString()) {
        bytes = engine::Base64::Decode(*text);
        if (!bytes) {
            return Broken<std::optional<BlobContainer>>(infoTag + " holds text that is not base64");
        }
    }
    LogBase64String(infoTag, base64.AsString());
    return Result(std::optional<BlobContainer>(BlobContainer(std::move(bytes), timestamp.AsString())));
}

QuorviaResult<std::optional<Conflict>> AndroidBlobStoreParsers::ParseConflict(const engine::JavaValue& object) {
    using Result = QuorviaResult<std::optional<Conflict>>;
    if (object.IsNull()) {
        return Result(std::optional<Conflict>());
    }
    const std::shared_ptr<engine::JavaObject> conflict = object.AsObject();
    if (!conflict) {
        return Broken<std::optional<Conflict>>("the conflict is not an object");
    }
    auto local = ParseBlobContainer(conflict->GetField("local"), "local_data");
    if (local.Error()) {
        return Result(*local.Error());
    }
    auto remote = ParseBlobContainer(conflict->GetField("remote"), "remote_data");
    if (remote.Error()) {
        return Result(*remote.Error());
    }
    LogDecoded("Local", *local.Data());
    LogDecoded("Remote", *remote.Data());
    return Result(std::optional<Conflict>(Conflict(*local.Data(), *remote.Data())));
}

QuorviaResult<std::vector<std::string>> AndroidBlobStoreParsers::ParseBlobNames(const engine::JavaValue& data) {
    using Result = QuorviaResult<std::vector<std::string>>;
    const std::shared_ptr<engine::JavaObject> list = data.AsObject();
    const engine::JavaCallResult size = list ? list->Call("size") : engine::JavaCallResult::Failure("no list");
    if (!size.ok || !size.value.AsInt() || *size.value.AsInt() < 0) {
        return Broken<std::vector<std::string>>("the blob list has no size");
    }
    std::vector<std::string> names;
    std::string line = "slotIds: ";
    for (std::int32_t i = 0; i < *size.value.AsInt(); ++i) {
        const engine::JavaCallResult item = list->Call("get", {i});
        const engine::JavaValue asText = item.ok ? item.value : engine::JavaValue();
        std::optional<std::string> name = asText.AsString();
        if (!name) {
            const std::shared_ptr<engine::JavaObject> object = asText.AsObject();
            const engine::JavaCallResult text = object ? object->Call("toString") : engine::JavaCallResult::Failure("null");
            name = text.ok ? text.value.AsString() : std::nullopt;
        }
        if (!name) {
            return Broken<std::vector<std::string>>("blob name " + std::to_string(i) + " is not text");
        }
        line += *name + ", ";
        names.push_back(std::move(*name));
    }
    QvLog::Log(line);
    return Result(std::move(names));
}

QuorviaResult<WritePlayerBlobResult> AndroidBlobStoreParsers::ParseWriteResult(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = DataObject(data);
    if (!object) {
        return Broken<WritePlayerBlobResult>("the write reply has no data");
    }
    auto conflict = ParseConflict(object->GetField("conflict"));
    if (conflict.Error()) {
        return QuorviaResult<WritePlayerBlobResult>(*conflict.Error());
    }
    return QuorviaResult<WritePlayerBlobResult>(WritePlayerBlobResult(*conflict.Data()));
}

QuorviaResult<DeletePlayerBlobResult> AndroidBlobStoreParsers::ParseDeleteResult(const engine::JavaValue& data) {
    const std::shared_ptr<engine::JavaObject> object = DataObject(data);
    if (!object) {
        return Broken<DeletePlayerBlobResult>("the delete reply has no data");
    }
    auto conflict = ParseConflict(object->GetField("conflict"));
    if (conflict.Error()) {
        return QuorviaResult<DeletePlayerBlobResult>(*conflict.Error());
    }
    return QuorviaResult<DeletePlayerBlobResult>(DeletePlayerBlobResult(*conflict.Data()));
}

QuorviaResult<ReadPlayerBlobResult> AndroidBlobStoreParsers::ParseReadResult(const engine::JavaValue& data) {
    using Result = QuorviaResult<ReadPlayerBlobResult>;
    const std::shared_ptr<engine::JavaObject> object = DataObject(data);
    if (!object) {
        return Broken<ReadPlayerBlobResult>("Failed to parse ReadslotResult");
    }
    auto conflict = ParseConflict(object->GetField("conflict"));
    if (conflict.Error()) {
        return Result(*conflict.Error());
    }
    auto container = ParseBlobContainer(object->GetField("blobContainer"), "blob_container");
    if (container.Error()) {
        return Result(*container.Error());
    }
    if (*conflict.Data()) {
        return Result(ReadPlayerBlobResult(**conflict.Data()));
    }
    if (*container.Data()) {
        return Result(ReadPlayerBlobResult(**container.Data()));
    }
    return Broken<ReadPlayerBlobResult>("Failed to parse ReadslotResult");
}

void AndroidBlobStoreParsers::LogBase64String(const std::string& tag, const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        QvLog::Log("\n " + tag + "   : " + (text ? *text : std::string("null")));
        return;
    }
    QvLog::Log("\n " + tag + ": (" + std::to_string(text->size()) + ")");
}

void AndroidBlobStoreParsers::LogDecoded(const std::string& tag, const std::optional<BlobContainer>& container) {
    if (!container) {
        QvLog::Log(tag + " slotInfo null");
        return;
    }
    const std::size_t bytes = container->Blob() ? container->Blob()->size() : 0;
    QvLog::Log("\n " + tag + ":: timestamp: " + container->ServerSyncTimestamp().value_or("null") + ", (" + std::to_string(bytes) +
               " bytes)");
}

} // namespace quorvia
