// Two processes writing one store at the same moment: nothing lost, nothing torn, nothing left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/CertStore.h"
#include "tests/platform/store/StoreTestPki.h"

namespace qz::store {
namespace {

namespace fs = std::filesystem;

// Runs `work` in `count` child processes that start together (released by one pipe), and returns
// their exit statuses. A child exits 0 when `work(index)` returns true.
template <class Work>
std::vector<int> runTogether(int count, Work work) {
  int gate[2];
  EXPECT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char go = 0;
      const bool released = ::read(gate[0], &go, 1) == 0;  // every writer closed: all children exist
      ::_exit(released && work(i) ? 0 : 1);
    }
    EXPECT_GT(pid, 0);
    if (pid > 0) children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  std::vector<int> statuses;
  for (const pid_t pid : children) {
    int status = -1;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    statuses.push_back(status);
  }
  return statuses;
}

void expectAllSucceeded(const std::vector<int>& statuses, int count) {
  ASSERT_EQ(statuses.size(), static_cast<std::size_t>(count));
  for (const int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// Only finished files and the lock are left: no temporary file of an interrupted or raced write.
void expectNoTemporaryFiles(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (entry.is_directory()) continue;
    EXPECT_TRUE(name == ".lock" || (name[0] != '.' && (name.ends_with(".cer") || name.ends_with(".crl"))))
        << entry.path();
  }
}

class CertStoreConcurrencyTest : public ::testing::Test {
 protected:
  test::ScopedDataHomes homes_;
};

TEST_F(CertStoreConcurrencyTest, TwoProcessesAddingFiftyCertificatesEachLeaveAllHundred) {
  constexpr int kPerProcess = 50;
  std::vector<std::vector<std::uint8_t>> ders;
  std::set<Thumbprint> expected;
  for (int i = 0; i < 2 * kPerProcess; ++i) {
    ders.push_back(test::derOf(test::makeCertificate("Titular " + std::to_string(i), 1000 + i, test::primaryKey()).get()));
    expected.insert(*sha1Of(ders.back()));
  }
  ASSERT_EQ(expected.size(), ders.size());

  const auto statuses = runTogether(2, [&](int process) {
    auto store = CertStore::open(StoreLocation::CurrentUser, "AddressBook");
    if (!store) return false;
    bool ok = true;
    for (int i = process * kPerProcess; i < (process + 1) * kPerProcess; ++i) {
      ok = store->addCertificate(ders[static_cast<std::size_t>(i)], AddDisposition::New) == AddResult::Added && ok;
    }
    return ok;
  });
  expectAllSucceeded(statuses, 2);

  const auto store = CertStore::open(StoreLocation::CurrentUser, "addressbook");
  ASSERT_TRUE(store.has_value());
  std::set<Thumbprint> got;
  for (const auto& c : store->certificates()) got.insert(c.thumbprint);
  EXPECT_EQ(got, expected);
  expectNoTemporaryFiles(store->folder());
}

TEST_F(CertStoreConcurrencyTest, TwoProcessesRacingListsOfOneIssuerLeaveOnlyTheNewest) {
  constexpr int kPerProcess = 15;
  const auto issuer = test::makeCertificate("AC Concorrente", 1, test::primaryKey());
  const std::time_t base = std::time(nullptr) - 24 * 3600;
  // Process 0 adds the even minutes, process 1 the odd ones, each in rising order.
  std::vector<std::vector<std::uint8_t>> lists;
  for (int i = 0; i < 2 * kPerProcess; ++i) {
    lists.push_back(test::derOf(test::makeCrl(issuer.get(), test::primaryKey(), base + 60 * i).get()));
  }

  const auto statuses = runTogether(2, [&](int process) {
    auto store = CertStore::open(StoreLocation::CurrentUser, "CA");
    if (!store) return false;
    for (int i = process; i < 2 * kPerProcess; i += 2) {
      if (store->addCrl(lists[static_cast<std::size_t>(i)]) == AddResult::Failed) return false;
    }
    return true;
  });
  expectAllSucceeded(statuses, 2);

  const auto store = CertStore::open(StoreLocation::CurrentUser, "CA");
  ASSERT_TRUE(store.has_value());
  const auto left = store->crls();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].der, lists.back());
  expectNoTemporaryFiles(store->folder());
}

}  // namespace
}  // namespace qz::store
