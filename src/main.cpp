#include "cmd/root.hpp"
#include "sys/process_end.hpp"
#include "sys/process_start.hpp"

int main(int argc, char** argv) {
  if (const sys::Status prepared = sys::PrepareProcess(); !prepared) sys::Fatal(prepared.error());
  return sys::EndStatus(cmd::Execute(argc, argv));
}
