#pragma once
// The load command: the host chooser.

namespace cmd {

// Lists the hosts directory and runs the host chooser; returns the exit status.
int LoadAction();

}  // namespace cmd
