#pragma once
// Whether the tests and the programs they run are built with
// AddressSanitizer, which puts handlers of its own on SIGSEGV, SIGBUS and
// SIGFPE: it reports such a signal and ends the process with its own status.

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace testing_support
