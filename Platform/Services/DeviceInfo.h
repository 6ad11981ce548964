#pragma once

// What the engine and its services may know of the device and its system.
// Each answer is worked out once and kept for the process; an answer the
// system could not give (null, or generation 0) is not kept, so the next
// call asks again. Safe from any thread: concurrent first calls agree on one
// kept copy. Texts stay valid for the life of the process.

// Null: this platform has no advertising service, so tracking is never enabled.
const char* OrvelAdvertisingIdentifier();
bool OrvelAdvertisingTrackingEnabled();
// A UUID text (upper case) that is the same for every application of one
// vendor on this device; null when the device has no identity to derive it from.
const char* OrvelVendorIdentifier();
const char* OrvelDeviceName();
const char* OrvelSystemName();
const char* OrvelSystemVersion();
// The machine's hardware name (the kernel's machine field).
const char* OrvelDeviceModel();
int OrvelDeviceCPUCount();
// The user's preferred language as a language tag ("en-GB"); null when the
// settings name none (the "C" and "POSIX" locales name none).
const char* OrvelSystemLanguage();
// The device family code of the model (0 for models of no known family).
int OrvelDeviceGeneration();
// The screen density of the model's family; 0 for an unknown family, kept.
float OrvelDeviceDPI();
// A stable identifier of the device for this vendor: the vendor identifier.
const char* OrvelDeviceUniqueIdentifier();

// The language tag the locale settings give, in the order the system's
// message catalogues use them: the first entry of LANGUAGE, then LC_ALL,
// LC_MESSAGES and LANG. Each may be null. The tag is written into out
// (encoding and modifier dropped, "_" as "-"); false when none names a language.
bool LanguageTagFromLocaleSettings(const char* language, const char* lcAll, const char* lcMessages,
                                   const char* lang, char* out, unsigned outSize);
