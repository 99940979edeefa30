#pragma once
// What the process sets up for itself before it does anything else.

#include "sys/result.hpp"

namespace sys {

// Called first thing in main, before any file is opened:
// - SIGXFSZ is ignored for the whole process, so that a write past the
//   file-size limit fails with EFBIG, which each writer already handles,
//   instead of killing the process with a screen's terminal still raw;
// - each of descriptors 0, 1 and 2 that is closed is opened on /dev/null, so
//   that no file opened later takes a standard stream's number and receives
//   what was meant for that stream.
// Fails only when /dev/null cannot be opened.
Status PrepareProcess();

}  // namespace sys
