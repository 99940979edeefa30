#pragma once
// A system call made to fail for the rest of the process's life (and its
// children's, across exec), by a seccomp filter: to show what the code does
// where the kernel or a file system refuses a call that cannot be made to
// fail otherwise (a close after a link, as on NFS; a pipe where nothing else
// may lack one).

#include <cstdint>

namespace testing_support {

// From now on, the system call `number` (a __NR_ constant) whose argument
// `argument` (0 to 5) equals `value` fails with `error` without running;
// every other call runs. Only system calls: safe in a forked child before
// exec (a ChildSetup). False when the filter could not be installed.
bool FailSystemCall(long number, int argument, std::uint64_t value, int error);

// Whether FailSystemCall works here (the kernel has seccomp filters and lets
// this process install one); found in a child, which it leaves as it was.
bool CanFailSystemCalls();

}  // namespace testing_support
