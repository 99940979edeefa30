#include "sys/atomic_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/syscall_failure.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using sys::CommitStep;
using testing_support::EntryNames;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The leading dot hides the temporary names from a plain listing. The tests also use the prefix to
// foretell those names.
constexpr char kPrefix[] = ".test-write-";

// O_TMPFILE opens a file that has no name in the directory, so closing it leaves nothing to
// remove. An open that fails for whatever reason counts as no support.
bool HasUnnamedFiles(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The switch has no default case, so a compiler that checks enum switches can point out a step
// added later. The "?" serves only values outside the enum.
const char* StepName(CommitStep step) {
  switch (step) {
    case CommitStep::kLinkUnnamed: return "link of the unnamed file";
    case CommitStep::kLinkNamed: return "link of the named file";
    case CommitStep::kRenameNoReplace: return "no-replace rename";
    case CommitStep::kRename: return "rename after a look";
  }
  return "?";
}

// The first failure is returned and the later calls are left out, so nothing is committed after a
// failed write. The file is local, so an uncommitted one ends with this function.
sys::Status WriteWhole(const std::string& path, const std::string& content) {
  sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(path, kPrefix);
  if (!file) return file.failure();
  if (sys::Status written = file->Write(content); !written) return written;
  return file->Commit();
}

// What the terminal layer's handler does for a signal that ends the process:
// remove the temporary file, then end as the signal would.
void RemoveTheTemporaryOnSigterm() {
  struct sigaction ending {};
  ending.sa_handler = [](int sig) {
    sys::RemoveTemporaryOnSignal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  };
  ::sigaction(SIGTERM, &ending, nullptr);
}

// Each test leaves the seams as it found them.
class SeamsTest : public ::testing::Test {
 protected:
  // The hooks capture locals of the test body by reference, and those are gone once the body
  // returns. Clearing the seams here keeps a later test from calling a stale hook.
  void TearDown() override { sys::SetAtomicFileSeamsForTest({}); }
  TempDir dir_;
};

// Both roads of AtomicFile: the unnamed temporary file, and the named one
// taken where the file system has none.
class AtomicFileTest : public ::testing::TestWithParam<bool> {
 protected:
  // The seams go by position: whether to take the named road, a hook run before the commit, a hook
  // that can make a step fail, and a source of suffixes for the hidden name.
  void SetUp() override { sys::SetAtomicFileSeamsForTest({GetParam(), nullptr, nullptr, nullptr}); }
  void TearDown() override { sys::SetAtomicFileSeamsForTest({}); }

  TempDir dir_;
};

TEST_P(AtomicFileTest, CreatesWholeAndLeavesNoOtherName) {
  // The mask is fixed because it is inherited from whoever runs the tests. Under 022 a file
  // created with mode 0666 would come out as 0644, so the 0600 below shows that the file is
  // created private.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(WriteWhole(dir_ / "new", "first"));
  ::umask(old_mask);
  EXPECT_EQ(ReadFile(dir_ / "new"), "first");
  EXPECT_EQ(ModeOf(dir_ / "new"), 0600u);
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{"new"});
}

TEST_P(AtomicFileTest, ANameTakenBeforeTheLinkIsNeverReplaced) {
  const std::string path = dir_ / "profile";
  // The hook runs after Create has found the name free and before the link, so the other file
  // appears in the gap between them. That is why the error begins with "link" and not with "open".
  sys::SetAtomicFileSeamsForTest({GetParam(), [&] { WriteFile(path, "the other writer's"); }, nullptr, nullptr});
  const sys::Status written = WriteWhole(path, "mine");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error_code(), EEXIST);
  EXPECT_EQ(written.error(), "link " + path + ": file exists");
  EXPECT_EQ(ReadFile(path), "the other writer's");
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{"profile"});
}

TEST_P(AtomicFileTest, ASignalDuringTheWriteLeavesNoTemporaryName) {
  const int status = testing_support::SignalWhenHeld(SIGTERM, [&](const std::function<void()>& hold) {
    RemoveTheTemporaryOnSigterm();
    sys::SetAtomicFileSeamsForTest({GetParam(), hold, nullptr, nullptr});
    [[maybe_unused]] sys::Status never = WriteWhole(dir_ / "profile", "held");
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{});
}

TEST_P(AtomicFileTest, AnExistingFileOrLinkIsRefusedAndLeftAlone) {
  WriteFile(dir_ / "taken", "theirs");
  // The link points at nothing, but it still occupies its name, so it must be refused like a file
  // and not written through.
  fs::create_symlink(dir_ / "elsewhere", dir_ / "link");
  for (const std::string name : {"taken", "link"}) {
    SCOPED_TRACE(name);
    const sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(dir_ / name, kPrefix);
    EXPECT_EQ(file.error_code(), EEXIST);
    // The slash binds tighter than the plus, so the path is joined first and the text is added
    // around it. The word "open" shows that Create itself refuses, before anything is written.
    EXPECT_EQ(file.error(), "open " + dir_ / name + ": file exists");
  }
  EXPECT_EQ(ReadFile(dir_ / "taken"), "theirs");
  // No "elsewhere" has appeared, so nothing was created through the link.
  EXPECT_EQ(EntryNames(dir_.path()), (std::set<std::string>{"taken", "link"}));
}

// The descriptor this process has open on a file in `dir` (the directory
// itself aside); -1 when there is none.
int DescriptorOfAFileIn(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(dir + "/", 0) == 0) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// A close refused once the content is on disk, as a network file system may
// refuse it: on the unnamed road after the link, which is then taken back;
// on the named road before it. Either way the write fails and leaves no name.
TEST_P(AtomicFileTest, ACloseThatFailsLeavesNoNameBehind) {
  const std::string path = dir_ / "profile";
  EXPECT_EXIT(
      {
        sys::SetAtomicFileSeamsForTest(
            {GetParam(),
             [&] {
               const int fd = DescriptorOfAFileIn(dir_.path());
               if (fd < 0 || !testing_support::FailSystemCall(__NR_close, 0, static_cast<unsigned>(fd), EIO)) {
                 ::_exit(2);
               }
             },
             nullptr, nullptr});
        const sys::Status written = WriteWhole(path, "mine");
        std::cerr << written.error() << std::endl;
        ::_exit(written ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), "^close " + path + ": input/output error\n$");
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{});
}

// The parameter goes straight into the first seam, so true is the named road.
INSTANTIATE_TEST_SUITE_P(Roads, AtomicFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& road) { return road.param ? "Named" : "Unnamed"; });

// Where a step of the commit is refused, the next one is tried, and only for
// the refusals that mean this file system lacks the step; every other error,
// and a name another writer took meanwhile, ends the commit with nothing
// left behind and the other writer's file untouched.
using CommitFallbackTest = SeamsTest;

// Each case injects error numbers and lists the exact steps that must follow. With EPERM for both
// links the chain goes on to the no-replace rename and stops there, because that step is not
// refused. EACCES, EIO or EXDEV end it at once and become the error. In the last case kRename is
// missing from the steps because the look before it already finds the other file.
TEST_F(CommitFallbackTest, EachRefusedStepFallsBackToTheNextAndOnlyThen) {
  const std::string path = dir_ / "profile";
  struct Case {
    const char* what;
    bool named;                         // the named road from the start
    std::map<CommitStep, int> refused;  // the error number each step is made to fail with
    bool taken;                         // another writer's file appears before the commit
    std::vector<CommitStep> steps;      // the steps tried, in order
    std::string error;                  // empty when the content is in place
  } cases[] = {
      {"unnamed file linked", false, {}, false, {CommitStep::kLinkUnnamed}, ""},
      {"unnamed file refused a link: copied, named file linked",
       false,
       {{CommitStep::kLinkUnnamed, EPERM}},
       false,
       {CommitStep::kLinkUnnamed, CommitStep::kLinkNamed},
       ""},
      {"no hard links: no-replace rename",
       false,
       {{CommitStep::kLinkUnnamed, EPERM}, {CommitStep::kLinkNamed, EPERM}},
       false,
       {CommitStep::kLinkUnnamed, CommitStep::kLinkNamed, CommitStep::kRenameNoReplace},
       ""},
      {"no hard links, no no-replace rename: rename after a look",
       false,
       {{CommitStep::kLinkUnnamed, EOPNOTSUPP},
        {CommitStep::kLinkNamed, ENOSYS},
        {CommitStep::kRenameNoReplace, EINVAL}},
       false,
       {CommitStep::kLinkUnnamed, CommitStep::kLinkNamed, CommitStep::kRenameNoReplace, CommitStep::kRename},
       ""},
      {"named file linked", true, {}, false, {CommitStep::kLinkNamed}, ""},
      {"named file, no links, a kernel without renameat2",
       true,
       {{CommitStep::kLinkNamed, EPERM}, {CommitStep::kRenameNoReplace, ENOSYS}},
       false,
       {CommitStep::kLinkNamed, CommitStep::kRenameNoReplace, CommitStep::kRename},
       ""},
      {"a link refused for want of permission is no missing feature",
       false,
       {{CommitStep::kLinkUnnamed, EACCES}},
       false,
       {CommitStep::kLinkUnnamed},
       "link " + path + ": permission denied"},
      {"a named link's other error ends it too",
       true,
       {{CommitStep::kLinkNamed, EIO}},
       false,
       {CommitStep::kLinkNamed},
       "link " + path + ": input/output error"},
      {"a no-replace rename's other error ends it",
       true,
       {{CommitStep::kLinkNamed, EPERM}, {CommitStep::kRenameNoReplace, EXDEV}},
       false,
       {CommitStep::kLinkNamed, CommitStep::kRenameNoReplace},
       "rename " + path + ": invalid cross-device link"},
      {"the last rename fails",
       true,
       {{CommitStep::kLinkNamed, EPERM}, {CommitStep::kRenameNoReplace, EINVAL}, {CommitStep::kRename, EIO}},
       false,
       {CommitStep::kLinkNamed, CommitStep::kRenameNoReplace, CommitStep::kRename},
       "rename " + path + ": input/output error"},
      {"taken: the unnamed file's link refuses",
       false,
       {},
       true,
       {CommitStep::kLinkUnnamed},
       "link " + path + ": file exists"},
      {"taken: the copied file's link refuses",
       false,
       {{CommitStep::kLinkUnnamed, EPERM}},
       true,
       {CommitStep::kLinkUnnamed, CommitStep::kLinkNamed},
       "link " + path + ": file exists"},
      {"taken: the no-replace rename refuses",
       true,
       {{CommitStep::kLinkNamed, EPERM}},
       true,
       {CommitStep::kLinkNamed, CommitStep::kRenameNoReplace},
       "rename " + path + ": file exists"},
      {"taken: the look before the last rename refuses",
       false,
       {{CommitStep::kLinkUnnamed, EPERM}, {CommitStep::kLinkNamed, EPERM}, {CommitStep::kRenameNoReplace, EINVAL}},
       true,
       {CommitStep::kLinkUnnamed, CommitStep::kLinkNamed, CommitStep::kRenameNoReplace},
       "rename " + path + ": file exists"},
  };
  // Without unnamed files the writer would take the named road by itself, and the recorded steps
  // would not begin with kLinkUnnamed as the cases expect.
  const bool unnamed_here = HasUnnamedFiles(dir_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.named && !unnamed_here) {
      // This is a failure and not a skip, so the uncovered cases are noticed while the named ones
      // still run.
      ADD_FAILURE() << "the test directory's file system has no unnamed files";
      continue;
    }
    std::vector<CommitStep> steps;
    // The hooks refer to this pass's case and step list, so they are set anew for each case.
    sys::SetAtomicFileSeamsForTest({
        c.named,
        [&] {
          if (c.taken) WriteFile(path, "the other writer's");
        },
        [&](CommitStep step) {
          // The step is recorded before its outcome is chosen, so refused steps count as tried.
          steps.push_back(step);
          const auto refused = c.refused.find(step);
          // 0 lets the real step run; another number makes the step fail with that error.
          return refused == c.refused.end() ? 0 : refused->second;
        },
        nullptr,
    });
    const sys::Status written = WriteWhole(path, "mine");
    EXPECT_EQ(written.error(), c.error);
    EXPECT_EQ(steps, c.steps);
    if (c.error.empty()) {
      EXPECT_EQ(ReadFile(path), "mine");
      // 0600 & 077 is 0, whereas a mode of 0644 would leave 044.
      EXPECT_EQ(ModeOf(path) & 077, 0u);  // the temporary file's mode went along
    }
    if (c.taken) {
      // Whichever step meets the other file, the caller gets the same error number.
      EXPECT_EQ(written.error_code(), EEXIST);
      EXPECT_EQ(ReadFile(path), "the other writer's");
    }
    // The name exists after a success or when the other writer took it. After other errors the
    // directory must be empty, which shows that the temporary file is gone as well.
    EXPECT_EQ(EntryNames(dir_.path()),
              c.error.empty() || c.taken ? std::set<std::string>{"profile"} : std::set<std::string>{});
    // The cases share one directory, and a file left here would make the next Create fail.
    // Removing a path that does not exist is no error.
    fs::remove(path);
  }
}

// The hidden temporary name is the caller's prefix and random letters; a
// name someone holds is given up for another, and a prefix that could not
// name a file in the target's directory is refused.
TEST_F(SeamsTest, HiddenNamesTakeTheCallersPrefixAndTryAnotherWhenTaken) {
  const std::string path = dir_ / "profile";
  WriteFile(dir_ / (std::string(kPrefix) + "taken"), "someone's");
  // The first suffix meets the file made above, so Create has to ask for a second one.
  std::vector<std::string> suffixes = {"taken", "free"};
  std::set<std::string> during;
  // The named road is forced because only there does a hidden name show in the directory. The
  // listing is taken just before the commit, while that name still exists.
  sys::SetAtomicFileSeamsForTest({true, [&] { during = EntryNames(dir_.path()); }, nullptr,
                                  [&] {
                                    std::string next = suffixes.front();
                                    // The last suffix is never dropped, so front() stays valid
                                    // however often it is asked for. With "taken" as the only
                                    // suffix the source repeats it for ever, and only a limit on
                                    // the attempts can end Create.
                                    if (suffixes.size() > 1) suffixes.erase(suffixes.begin());
                                    return next;
                                  }});
  ASSERT_TRUE(WriteWhole(path, "mine"));
  EXPECT_EQ(during, (std::set<std::string>{std::string(kPrefix) + "taken", std::string(kPrefix) + "free"}));
  EXPECT_EQ(ReadFile(path), "mine");
  EXPECT_EQ(ReadFile(dir_ / (std::string(kPrefix) + "taken")), "someone's");

  // Every name taken: the attempts end.
  suffixes = {"taken"};
  const sys::Status crowded = WriteWhole(dir_ / "other", "mine");
  // The error names the target the caller asked for, not the hidden name that was in the way.
  EXPECT_EQ(crowded.error(), "open " + dir_ / "other" + ": file exists");
  EXPECT_EQ(EntryNames(dir_.path()), (std::set<std::string>{"profile", std::string(kPrefix) + "taken"}));

  // A slash would put the temporary file in another directory. The second prefix is the shortest
  // one over the limit.
  for (const std::string& bad : {std::string("a/b"), std::string(sys::AtomicFile::kMaxPrefix + 1, 'p')}) {
    EXPECT_EQ(sys::AtomicFile::Create(dir_ / "third", bad).error(), "open " + dir_ / "third" + ": invalid argument");
  }
}

// A hidden name is the prefix and twelve letters or digits, whatever the
// random bytes were; a prefix of the longest length allowed names the file
// in full, and a signal mid-write removes it by that name.
TEST_F(SeamsTest, AHiddenNameIsThePrefixAndTwelveLettersOrDigits) {
  const std::regex shape(std::string("\\.test-write-[A-Za-z0-9]{12}"));
  for (int i = 0; i < 64; ++i) {
    std::set<std::string> during;
    sys::SetAtomicFileSeamsForTest({true, [&] { during = EntryNames(dir_.path()); }, nullptr, nullptr});
    const std::string name = "p" + std::to_string(i);
    ASSERT_TRUE(WriteWhole(dir_ / name, "mine"));
    std::erase_if(during, [](const std::string& entry) { return entry.rfind("p", 0) == 0; });
    ASSERT_EQ(during.size(), 1u) << i;
    EXPECT_TRUE(std::regex_match(*during.begin(), shape)) << testing::PrintToString(*during.begin());
  }
  EXPECT_EQ(EntryNames(dir_.path()).size(), 64u);
}

TEST_F(SeamsTest, APrefixOfTheLongestLengthAllowedWorks) {
  const std::string longest = "." + std::string(sys::AtomicFile::kMaxPrefix - 1, 'p');
  const std::regex shape(std::string("\\.p{") + std::to_string(sys::AtomicFile::kMaxPrefix - 1) + "}[A-Za-z0-9]{12}");
  std::set<std::string> during;
  sys::SetAtomicFileSeamsForTest({true, [&] { during = EntryNames(dir_.path()); }, nullptr, nullptr});
  sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(dir_ / "profile", longest);
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->Write("mine"));
  ASSERT_TRUE(file->Commit());
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(std::regex_match(*during.begin(), shape)) << *during.begin();
  EXPECT_EQ(ReadFile(dir_ / "profile"), "mine");
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{"profile"});

  // The name the signal handler keeps is whole too.
  const int status = testing_support::SignalWhenHeld(SIGTERM, [&](const std::function<void()>& hold) {
    RemoveTheTemporaryOnSigterm();
    sys::SetAtomicFileSeamsForTest({true, hold, nullptr, nullptr});
    sys::Result<sys::AtomicFile> held = sys::AtomicFile::Create(dir_ / "held", longest);
    if (!held || !held->Write("held")) return;  // ends unsignalled
    [[maybe_unused]] sys::Status never = held->Commit();
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(EntryNames(dir_.path()), std::set<std::string>{"profile"});
}

// A FAT file system has neither unnamed files nor hard links, and the FUSE
// one no no-replace rename either: the whole chain, on a real image. Mounted
// by the kernel where it has vfat and loop devices, else by fusefat.
class VfatTest : public SeamsTest {
 protected:
  // A skip in SetUp leaves out the test body, but TearDown still runs, so mounted_ has to tell it
  // whether there is something to unmount.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
    image_ = dir_ / "fat.img";
    mount_ = dir_ / "mnt";
    fs::create_directory(mount_);
    { WriteFile(image_, ""); }
    // 4 << 20 is 4194304 bytes, or 4 MiB; the empty file is grown to that size to hold the file
    // system.
    fs::resize_file(image_, 4 << 20);
    if (!Sh("mkfs.vfat '" + image_ + "'")) GTEST_SKIP() << "no mkfs.vfat (dosfstools)";
    if (Sh("mount -t vfat -o loop '" + image_ + "' '" + mount_ + "'")) {
      how_ = "kernel vfat on a loop device";
    } else if (Sh("fusefat -o rw+ '" + image_ + "' '" + mount_ + "'")) {
      how_ = "fusefat";
    } else {
      GTEST_SKIP() << "cannot mount the vfat image: the kernel has no vfat or no loop device, and fusefat is missing "
                      "or FUSE is not allowed";
    }
    mounted_ = true;
  }
  void TearDown() override {
    // The mount point lies inside dir_, so it is unmounted here, before the base fixture's dir_ is
    // destroyed.
    if (mounted_) Sh("umount '" + mount_ + "'");
    SeamsTest::TearDown();
  }

  // True only when the command exits with 0. A program that is not installed makes the shell exit
  // with 127, so it counts as a failure like any other.
  static bool Sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::string image_, mount_, how_;
  bool mounted_ = false;
};

TEST_F(VfatTest, ANewFileIsSavedAndATakenNameRefused) {
  const std::string path = mount_ + "/profile";
  std::vector<CommitStep> steps;
  // Returning 0 for every step injects nothing, so the errors that move the chain on are the file
  // system's own.
  const auto record = [&](CommitStep step) {
    steps.push_back(step);
    return 0;
  };
  sys::SetAtomicFileSeamsForTest({false, nullptr, record, nullptr});
  const sys::Status written = WriteWhole(path, "mine");
  ASSERT_TRUE(written) << how_ << ": " << written.error();
  EXPECT_EQ(ReadFile(path), "mine");
  EXPECT_EQ(EntryNames(mount_), std::set<std::string>{"profile"});
  // The steps depend on which mount was used, so they are reported and not compared with a fixed
  // list.
  std::string tried;
  for (CommitStep step : steps) tried += std::string(tried.empty() ? "" : ", ") + StepName(step);
  RecordProperty("mount", how_);
  RecordProperty("steps", tried);
  std::cout << how_ << ": commit steps tried: " << tried << "\n";

  EXPECT_EQ(WriteWhole(path, "again").error_code(), EEXIST);
  // New seams replace the recording hook. Which step meets the late file again depends on the
  // mount, so only the error number is checked and not its text.
  sys::SetAtomicFileSeamsForTest({false, [&] { WriteFile(mount_ + "/late", "the other writer's"); }, nullptr, nullptr});
  const sys::Status late = WriteWhole(mount_ + "/late", "mine");
  EXPECT_EQ(late.error_code(), EEXIST) << late.error();
  EXPECT_EQ(ReadFile(mount_ + "/late"), "the other writer's");
  EXPECT_EQ(ReadFile(path), "mine");
  EXPECT_EQ(EntryNames(mount_), (std::set<std::string>{"profile", "late"}));
}

}  // namespace
