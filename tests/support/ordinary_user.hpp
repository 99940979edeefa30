#pragma once
// Permission bits do not bind root. A test of them that runs as root acts as
// an ordinary user instead: it gives that user the files the test makes and
// takes the user's ids for the steps under test. Run as any other user, these
// helpers change nothing, that user being an ordinary one already.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <list>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace testing_support {

// The ordinary user and group a test run as root acts as ("nobody").
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// Whether the test can act as the ordinary user: always, except as root
// where that user's ids cannot be taken (a user namespace without them).
bool CanActAsOrdinaryUser();

// Makes `path` and everything below it the ordinary user's, when run as root,
// and checks that the user can reach it: a failure names a directory above it
// (such as $TMPDIR) that the user cannot search.
::testing::AssertionResult GiveToOrdinaryUser(const std::string& path);

// Acts as the ordinary user for one scope: as root, the effective user and
// group ids become that user's, without supplementary groups, and root's come
// back at the end of the scope. A process that ends meanwhile writes its
// coverage counters where that user may (support/counters.hpp).
class AsOrdinaryUser {
 public:
  AsOrdinaryUser();
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // False when root's ids could not be given up.
  bool ok() const { return ok_; }

 private:
  bool switched_ = false;
  bool ok_ = true;
  gid_t group_ = 0;
  std::vector<gid_t> groups_;
  std::list<ScopedEnv> counters_;
};

}  // namespace testing_support
