#include "term/parking.hpp"

#include <atomic>
#include <cstring>

#include "sys/write.hpp"

namespace term {
namespace {

struct Slot {
  char bytes[kMaxParking];
  std::size_t size;
};

// Two slots taken in turns: the main flow fills the one not published, so a
// handler interrupting it reads whole bytes. The pointer swap is lock-free.
Slot g_slots[2];
int g_turn = 0;
std::atomic<Slot*> g_published{nullptr};
static_assert(std::atomic<Slot*>::is_always_lock_free);

}  // namespace

void SetParking(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxParking) {
    g_published.store(nullptr);
    return;
  }
  Slot& slot = g_slots[g_turn];
  g_turn ^= 1;
  std::memcpy(slot.bytes, bytes.data(), bytes.size());
  slot.size = bytes.size();
  g_published.store(&slot);
}

void WriteParking(int fd) {
  // Never blocks: with nobody reading the terminal, the signal must still end
  // the process.
  if (Slot* slot = g_published.exchange(nullptr)) {
    sys::WriteWithoutBlocking(fd, std::string_view(slot->bytes, slot->size), sys::kSignalWriteWaitMs);
  }
}

}  // namespace term
