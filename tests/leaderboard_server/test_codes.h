#pragma once

namespace Quillmoor {

// The board's write and read codes in every server test: long enough to pass the server's checks.
inline constexpr const char* kWriteCode = "w0Write0code0for0tests";
inline constexpr const char* kReadCode = "r0Read0code0for0tests";

}  // namespace Quillmoor
