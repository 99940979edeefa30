#pragma once
// The coverage counters of the processes a test makes, in a coverage build
// (VREK_COVERAGE); in any other build these do nothing.
//
// A process writes its counters into the build tree as it ends. One that acts
// as the ordinary user (support/ordinary_user.hpp) may not write there, the
// tree being root's: its counters go below a directory of that user's in the
// build tree instead, at their own full path, and scripts/test coverage takes
// them in from there. A process that cannot write its counters says so on its
// standard error; where a test keeps that stream to itself, the support passes
// what it said on to the test's own standard error, which scripts/test
// coverage reads.

#include <string_view>

#include "support/process.hpp"

namespace testing_support {

// GCOV_PREFIX and GCOV_PREFIX_STRIP for a process that acts as the ordinary
// user, making that user's directory for counters first. Empty outside a
// coverage build and when the tests do not run as root.
Environment OrdinaryUserCounters();

// Copies to standard error, each under the name of `program`, the lines of
// `output` in which the coverage runtime tells that counters were not written
// or not merged.
void PassOnLostCounters(std::string_view program, std::string_view output);

}  // namespace testing_support
