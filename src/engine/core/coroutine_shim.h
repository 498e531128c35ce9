// One place that names the coroutine library: the browser toolchain's libc++ still keeps it
// under <experimental/coroutine>, so shared code includes this header instead.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
#elif __has_include(<coroutine>) && defined(__cpp_impl_coroutine)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
