#pragma once
// The add command: the entry form and the rename dialog.

namespace cmd {

// Runs the entry form; returns the exit status.
int AddAction();

}  // namespace cmd
