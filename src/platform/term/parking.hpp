#pragma once
// Where the cursor must go before the process gives the terminal up.
//
// A frame drawn in place leaves the cursor where its last change was, often
// inside the frame. The loop publishes here, after every write, the bytes that
// take it below the frame (Renderer::Parking), so that a signal handler, which
// cannot ask the renderer, can write them before the shell writes below.

#include <cstddef>
#include <string_view>

namespace term {

inline constexpr std::size_t kMaxParking = 64;

// Publishes `bytes` (empty when no frame is in place). Main flow only; bytes
// longer than kMaxParking publish nothing.
void SetParking(std::string_view bytes);

// Writes the bytes published last to `fd` and forgets them, so that they are
// written once. Async-signal-safe.
void WriteParking(int fd);

}  // namespace term
