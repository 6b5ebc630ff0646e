#pragma once
// The attribute names the crash-report client is started and updated with.

namespace quorvia::AttributeKeys {

inline constexpr const char* NativeSdkVersion = "quorvia.native_sdk_version";
inline constexpr const char* PlayerID = "quorvia.player.id";
inline constexpr const char* ApplicationForeground = "quorvia.application.foreground";
inline constexpr const char* ApplicationVersion = "quorvia.application.version";
inline constexpr const char* ApplicationBuildVersion = "quorvia.application.build_version";
inline constexpr const char* ApplicationId = "quorvia.application.id";
inline constexpr const char* DeviceModel = "quorvia.device.model";
inline constexpr const char* DeviceOSVersion = "quorvia.device.os_version";

} // namespace quorvia::AttributeKeys
