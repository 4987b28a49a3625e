/*
 * Takes an exclusive flock on a device node and names the processes that have that node open.
 * OpenFlockNodeLock passes its descriptor to a FlockNodeLock, which owns it until destroyed. When
 * TryLock fails, HeldElsewhere tells a lock held by another from other errors. Holders scans /proc
 * afresh on each call and lists whoever has the node open, locked or not.
 */
#include "adaptor/usb/NodeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace quenvar {
namespace {

namespace fs = std::filesystem;

class FlockNodeLock final : public NodeLock {
 public:
  FlockNodeLock(int fd, std::string node) : m_fd(fd), m_node(std::move(node)) {}
  ~FlockNodeLock() override { ::close(m_fd); }  // closing lets go of the lock
  FlockNodeLock(const FlockNodeLock&) = delete;
  FlockNodeLock& operator=(const FlockNodeLock&) = delete;

  bool TryLock() override {
    m_heldElsewhere = false;
    m_lastError.clear();
    int result;
    do {
      result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
      return true;
    // LOCK_NB turns a lock held elsewhere into EWOULDBLOCK instead of a wait.
    m_heldElsewhere = errno == EWOULDBLOCK;
    m_lastError = std::strerror(errno);
    return false;
  }
  void Unlock() override { ::flock(m_fd, LOCK_UN); }
  bool HeldElsewhere() const override { return m_heldElsewhere; }
  std::string LastError() const override { return m_lastError; }
  std::string Holders() const override { return ProcessesWithOpen("/proc", m_node); }

 private:
  int m_fd;
  std::string m_node;
  bool m_heldElsewhere = false;
  std::string m_lastError;
};

bool AllDigits(const std::string& text) {
  if (text.empty())
    return false;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<NodeLock> OpenFlockNodeLock(const std::string& node, std::string& error) {
  // O_CLOEXEC keeps programs started by exec from inheriting the descriptor, and with it the lock.
  const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = node + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FlockNodeLock>(fd, node);
}

std::string ProcessesWithOpen(const fs::path& procRoot, const std::string& node) {
  std::error_code ec;
  // The links in /proc show resolved paths, so a node given through a symlink must be resolved to
  // match.
  const fs::path target = fs::weakly_canonical(node, ec);
  const std::string self = std::to_string(::getpid());
  std::string holders;
  for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (!AllDigits(pid) || pid == self)
      continue;
    bool holds = false;
    // Kept apart from `ec` so that a process whose fd directory cannot be read is skipped without
    // ending the scan.
    std::error_code fdError;
    for (fs::directory_iterator fd(it->path() / "fd", fdError), fdEnd;
         !fdError && fd != fdEnd && !holds; fd.increment(fdError)) {
      std::error_code linkError;
      const fs::path link = fs::read_symlink(fd->path(), linkError);
      holds = !linkError && (link == target || link == fs::path(node));
    }
    if (!holds)
      continue;
    std::ifstream comm(it->path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.empty())
      name = "a process";
    if (!holders.empty())
      holders += ", ";
    holders += name + " (pid " + pid + ")";
  }
  return holders;
}

}  // namespace quenvar
