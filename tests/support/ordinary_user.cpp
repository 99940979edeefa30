#include "support/ordinary_user.hpp"

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/counters.hpp"

namespace testing_support {

namespace fs = std::filesystem;

bool CanActAsOrdinaryUser() {
  AsOrdinaryUser probe;
  return probe.ok();
}

::testing::AssertionResult GiveToOrdinaryUser(const std::string& path) {
  if (::geteuid() == 0) {
    [[maybe_unused]] int ignored = ::lchown(path.c_str(), kOrdinaryUser, kOrdinaryGroup);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
      ignored = ::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryGroup);
    }
  }
  AsOrdinaryUser as_user;
  if (!as_user.ok()) return ::testing::AssertionFailure() << "the ordinary user's ids cannot be taken";
  // Looking a path up needs search permission on every directory above it.
  if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) {
    return ::testing::AssertionFailure() << "the ordinary user cannot reach " << path
                                         << ": every directory above it must let others search it";
  }
  return ::testing::AssertionSuccess();
}

AsOrdinaryUser::AsOrdinaryUser() {
  if (::geteuid() != 0) return;
  switched_ = true;
  for (const auto& [name, value] : OrdinaryUserCounters()) counters_.emplace_back(name, value);
  group_ = ::getegid();
  groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
  groups_.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups_.size()), groups_.data())));
  // The group ids first: once the user id is given up, they can't be changed.
  ok_ = ::setgroups(0, nullptr) == 0 && ::setegid(kOrdinaryGroup) == 0 && ::seteuid(kOrdinaryUser) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!switched_) return;
  // Root's saved user id lets it take its ids back; a test that went on as
  // the ordinary user would fail in ways that hide why.
  if (::seteuid(0) != 0 || ::setegid(group_) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0) {
    std::abort();
  }
}

}  // namespace testing_support
