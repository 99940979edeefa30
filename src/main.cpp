/*
 * Runs process preparation before any command; the command's result becomes the exit status.
 */
#include "cmd/root.hpp"
#include "sys/linelog.hpp"
#include "sys/process_start.hpp"

int main(int argc, char** argv) {
  if (const sys::Status prepared = sys::PrepareProcess(); !prepared) sys::Fatal(prepared.error());
  return cmd::Execute(argc, argv);
}
