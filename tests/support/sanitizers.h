// Whether the tests are built with the sanitizers, whose run-time checks open files of their own
// (the process's memory map), reporting false faults where the process may open none, and take
// memory of their own: the tests that take a process's last descriptors or measure its memory run
// only without them. GCC names an AddressSanitizer build by a macro, clang by a feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUILLFERN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLFERN_SANITIZED 1
#endif
#endif

namespace quillfern::testing {

#if defined(QUILLFERN_SANITIZED)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace quillfern::testing
