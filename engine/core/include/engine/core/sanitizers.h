#pragma once
/// Which sanitizers this file is built with, asked the same way of GCC (a macro) and clang (a
/// feature test): PONDREL_ASAN for the address sanitizer and PONDREL_TSAN for the thread
/// sanitizer are defined as 1 when they are on.

#if defined(__SANITIZE_ADDRESS__)
#define PONDREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDREL_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define PONDREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PONDREL_TSAN 1
#endif
#endif
