#include "cmd/root.hpp"
#include "sys/linelog.hpp"
#include "sys/process_start.hpp"

int main(int argc, char** argv) {
  if (const sys::Status started = sys::StartProcess(); !started) sys::Fatal(started.error());
  return cmd::Execute(argc, argv);
}
