#pragma once

// Every fixed text of the analytics client: its type names, the keys of its
// events, store and remote configuration, file names, URL pieces, header
// names and choice texts. A key the store and the events share is one text.
// The sample check includes this header to read what the client sent.
namespace OrvelEngine::Analytics::Texts
{
inline constexpr const char kAssemblyFileName[] = "OrvelEngine.Analytics.dll";
inline constexpr const char kNamespace[] = "OrvelEngine.Analytics";

// Endpoints: the built-in ones never resolve, so nothing leaves the machine
// unless the settings name an endpoint.
inline constexpr const char kDefaultEventUrl[] = "https://events.analytics.invalid/events";
inline constexpr const char kDefaultConfigUrl[] = "https://config.analytics.invalid/config";
inline constexpr const char kConfigUrlSeparator[] = "/";
inline constexpr const char kConfigUrlSuffix[] = "/config.json";

inline constexpr const char kStoreFileName[] = "values.json";
inline constexpr const char kConfigFileName[] = "config.json";
inline constexpr const char kConfigSavedMethod[] = "OnRemoteConfigSaved";
inline constexpr const char kSdkVersionPrefix[] = "orvel-analytics-";
inline constexpr const char kUnsupportedFolderName[] = "unsupported";
inline constexpr const char kLifecycleObjectName[] = "OrvelAnalyticsCoreStats";

// Request headers of the configuration download, and the debug header of the uploads.
inline constexpr const char kHeaderPlatform[] = "x-analytics-platform";
inline constexpr const char kHeaderSdkVersion[] = "x-analytics-sdk";
inline constexpr const char kHeaderUserId[] = "x-analytics-user";
inline constexpr const char kHeaderIfNoneMatch[] = "If-None-Match";
inline constexpr const char kHeaderDebug[] = "x-analytics-debug";
inline constexpr const char kHeaderDebugValue[] = "1";

// The dispatcher's body keys; the events key is also the configuration's events object.
inline constexpr const char kSessionHeaderKey[] = "header";
inline constexpr const char kEventsKey[] = "events";

// Remote configuration.
inline constexpr const char kConfigAnalytics[] = "analytics";
inline constexpr const char kConfigEnabled[] = "enabled";
inline constexpr const char kConfigEventUrl[] = "event_url";
inline constexpr const char kConfigEnabledPlatforms[] = "enabled_platforms";
inline constexpr const char kConfigLimits[] = "limits";
inline constexpr const char kConfigAppIdLimit[] = "app_id_max_length";
inline constexpr const char kConfigUserTextLimit[] = "user_text_max_length";
inline constexpr const char kConfigUnitLimit[] = "unit_max_length";
inline constexpr const char kConfigItemLimit[] = "item_max_length";
inline constexpr const char kConfigEventNameLimit[] = "event_name_max_length";
inline constexpr const char kConfigUpload[] = "upload";
inline constexpr const char kConfigSessionTimeout[] = "session_timeout_sec";
inline constexpr const char kConfigRetryDelays[] = "retry_delays_sec";
inline constexpr const char kConfigDispatcher[] = "dispatcher";
inline constexpr const char kConfigFirstHandlerValue[] = "events_before_flush";
inline constexpr const char kConfigEventsPerRequest[] = "events_per_request";
inline constexpr const char kConfigSpare[] = "spare";
inline constexpr const char kConfigSessionExpiry[] = "archived_session_expiry_sec";
inline constexpr const char kConfigContinuousRequests[] = "max_continuous_requests";
inline constexpr const char kConfigContinuousPause[] = "continuous_request_pause_sec";
inline constexpr const char kConfigSecondHandlerValue[] = "flush_interval_sec";
inline constexpr const char kConfigCustomEvents[] = "custom_events";
inline constexpr const char kConfigEventsPerHour[] = "max_events_per_hour";
inline constexpr const char kConfigParameterCount[] = "max_parameters";
inline constexpr const char kConfigParameterSize[] = "max_parameters_size";

// Event type names.
inline constexpr const char kTypeRunningTime[] = "running_time";
inline constexpr const char kTypeSessionBegin[] = "session_begin";
inline constexpr const char kTypeNamed[] = "custom";
inline constexpr const char kTypeDeviceProfile[] = "device_profile";
inline constexpr const char kTypeAmount[] = "amount";
inline constexpr const char kTypeUserAttributes[] = "user_attributes";
inline constexpr const char kSceneEventName[] = "scene_loaded";

// Event fields, header members and store keys.
inline constexpr const char kKeyType[] = "type";
inline constexpr const char kKeyTime[] = "t";
inline constexpr const char kKeyAppId[] = "app";
inline constexpr const char kKeyUserId[] = "user_id";
inline constexpr const char kKeySessionId[] = "session_id";
inline constexpr const char kKeySdkVersion[] = "sdk_version";
inline constexpr const char kKeyDebug[] = "debug";
inline constexpr const char kKeyPlatform[] = "platform";
inline constexpr const char kKeyEngineVersion[] = "engine_version";
inline constexpr const char kKeyAppVersion[] = "app_version";
inline constexpr const char kKeyDeviceModel[] = "device_model";
inline constexpr const char kKeyDeviceId[] = "device_id";
inline constexpr const char kKeyOperatingSystem[] = "os";
inline constexpr const char kKeyProcessor[] = "processor";
inline constexpr const char kKeyMemory[] = "system_memory";
inline constexpr const char kKeyBundleId[] = "bundle_id";
inline constexpr const char kKeyInstallMode[] = "install_mode";
inline constexpr const char kKeyDebugBuild[] = "debug_build";
inline constexpr const char kKeyAdsId[] = "ads_id";
inline constexpr const char kKeyAdsTracking[] = "ads_tracking";
inline constexpr const char kKeyChanged[] = "changed";
inline constexpr const char kKeyName[] = "name";
inline constexpr const char kKeyParameters[] = "params";
inline constexpr const char kKeyRunningSeconds[] = "duration";
inline constexpr const char kKeyFirstCounter[] = "taps";
inline constexpr const char kKeySecondCounter[] = "other_interactions";
inline constexpr const char kKeyExtras[] = "extras";
inline constexpr const char kKeyFirstExtra[] = "receipt";
inline constexpr const char kKeySecondExtra[] = "signature";
inline constexpr const char kKeyItem[] = "item";
inline constexpr const char kKeyAmount[] = "amount";
inline constexpr const char kKeyUnit[] = "unit";
inline constexpr const char kKeyAmountSequence[] = "amount_seq";
inline constexpr const char kKeyUserText[] = "user_text";
inline constexpr const char kKeyUserChoice[] = "user_choice";
inline constexpr const char kKeyUserNumber[] = "user_number";
inline constexpr const char kKeySceneIndex[] = "scene_index";
inline constexpr const char kKeySceneCount[] = "scene_count";
inline constexpr const char kKeySceneName[] = "scene_name";
// Store keys with no event field of their own.
inline constexpr const char kKeyLastActivity[] = "last_activity";
inline constexpr const char kKeyWindowStart[] = "named_window_start";
inline constexpr const char kKeyWindowCount[] = "named_window_count";
inline constexpr const char kKeyConfigETag[] = "config_etag";

// Platform names by platform code; a code not listed is named by its number.
inline constexpr const char kPlatformIPhone[] = "iPhone";
inline constexpr const char kPlatformAndroid[] = "Android";

inline constexpr const char* kUserChoices[3] = {"first", "second", "third"};
inline constexpr const char* kInstallModes[5] = {"store", "developer", "ad_hoc", "enterprise", "simulator"};
} // namespace OrvelEngine::Analytics::Texts
