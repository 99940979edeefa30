#pragma once
// Whether the tests and the programs they run are built with the sanitizers
// (AddressSanitizer, and UndefinedBehaviorSanitizer with it, as the build's
// option has them). AddressSanitizer puts handlers of its own on SIGSEGV,
// SIGBUS and SIGFPE: it reports such a signal and ends the process with its
// own status. UndefinedBehaviorSanitizer's check of a dynamic type makes a
// pipe to test that memory can be read, so it needs spare descriptors.

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace testing_support
