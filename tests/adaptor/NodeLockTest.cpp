// The advisory lock on a real file of the system, and the holders as /proc shows them.
#include "adaptor/usb/NodeLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace quenvar {
namespace {

namespace fs = std::filesystem;

class NodeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_node = fs::temp_directory_path() /
             ("quenvar-lock-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ofstream(m_node.string()) << "";
  }
  void TearDown() override {
    if (m_child > 0) {
      ::kill(m_child, SIGKILL);
      ::waitpid(m_child, nullptr, 0);
    }
    fs::remove(m_node);
  }
  // A `sleep` that holds the node open and locked, as another program would.
  void StartHolder() {
    const std::string script = "exec 3<'" + m_node.string() + "'; flock -x 3; exec sleep 30";
    m_child = ::fork();
    if (m_child == 0) {
      ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until the child is the sleep, with the node among its files.
    for (int i = 0; i < 200; ++i) {
      if (ProcessesWithOpen("/proc", m_node.string()).find("sleep") != std::string::npos)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the holder did not start";
  }

  fs::path m_node;
  pid_t m_child = -1;
};

TEST_F(NodeLockTest, ASecondOpenOfTheNodeIsKeptOutUntilTheFirstLetsGo) {
  std::string error;
  const auto first = OpenFlockNodeLock(m_node.string(), error);
  const auto second = OpenFlockNodeLock(m_node.string(), error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_TRUE(first->TryLock());
  EXPECT_FALSE(second->TryLock());
  EXPECT_TRUE(second->HeldElsewhere());
  first->Unlock();
  EXPECT_TRUE(second->TryLock());
  EXPECT_FALSE(second->HeldElsewhere());
}

TEST_F(NodeLockTest, AnotherProcessHoldingTheLockIsNamed) {
  ASSERT_NO_FATAL_FAILURE(StartHolder());
  std::string error;
  const auto lock = OpenFlockNodeLock(m_node.string(), error);
  ASSERT_TRUE(lock) << error;
  EXPECT_FALSE(lock->TryLock());
  EXPECT_TRUE(lock->HeldElsewhere());
  EXPECT_EQ(lock->Holders(), "sleep (pid " + std::to_string(m_child) + ")");
  // This process has the node open too, and is not named.
  EXPECT_EQ(ProcessesWithOpen("/proc", m_node.string()), lock->Holders());
}

TEST_F(NodeLockTest, ClosingTheNodeLetsGoOfItsLock) {
  std::string error;
  auto first = OpenFlockNodeLock(m_node.string(), error);
  const auto second = OpenFlockNodeLock(m_node.string(), error);
  ASSERT_TRUE(first && second) << error;
  ASSERT_TRUE(first->TryLock());
  first.reset();
  EXPECT_TRUE(second->TryLock());
}

TEST_F(NodeLockTest, ANodeThatCannotBeOpenedSaysWhy) {
  std::string error;
  EXPECT_EQ(OpenFlockNodeLock((m_node / "none").string(), error), nullptr);
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(ProcessesWithOpen("/proc", "/dev/quenvar-no-such-node"), "");
}

}  // namespace
}  // namespace quenvar
