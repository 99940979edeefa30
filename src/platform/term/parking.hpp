#pragma once
// Where the cursor must go before the process gives the terminal up.
//
// The cursor rests at a frame's top (see renderer.hpp), and while a frame is
// being written it may be anywhere in it. The loop publishes here, before every write, bytes
// that take it below whatever that write may put on the terminal
// (Renderer::ParkingWhileDrawing), and after it the bytes that take it below
// the frame (Renderer::Parking), so that a signal handler, which cannot ask
// the renderer, can write them before the shell writes below.

#include <cstddef>
#include <string_view>

namespace term {

// Room for a line feed per row of the tallest frame.
inline constexpr std::size_t kMaxParking = 1024;

// Publishes `bytes` (empty when no frame is in place). Main flow only; bytes
// longer than kMaxParking publish nothing.
void SetParking(std::string_view bytes);

// Writes the bytes published last to `fd` and forgets them, so that they are
// written once. Async-signal-safe, and never blocks: what the terminal does
// not take within a short wait is given up.
void WriteParking(int fd);

}  // namespace term
