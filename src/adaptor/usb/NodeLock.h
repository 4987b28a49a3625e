// The advisory lock that keeps programs apart on the adaptor: an exclusive flock on its device
// node (the hidraw node, or the USB device node where libusb drives it). The kernel lets any
// number of processes open a hidraw node and serialises nothing between them, while the
// adaptor takes the 128 reports after an erase as data whatever they are: two programs that
// talk to it at once corrupt its flash. Every program of this project takes the lock before it
// sends anything and lets go of it when its exchange is done.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace quenvar {

class NodeLock {
 public:
  virtual ~NodeLock() = default;
  // Takes the lock without waiting. False: another open file of the node holds it, or the
  // node could not be locked (LastError says which).
  virtual bool TryLock() = 0;
  virtual void Unlock() = 0;
  // True when the last TryLock failed because another holds the lock.
  virtual bool HeldElsewhere() const = 0;
  // The system's words for the last failure to open or lock the node.
  virtual std::string LastError() const = 0;
  // The other processes of this user that have the node open, e.g. "quenvar-cli (pid 812)",
  // joined by ", "; empty when none can be seen.
  virtual std::string Holders() const = 0;
};

// Opens `node` (read only: a lock needs no more) for flock. nullptr, with the reason in
// `error`, when the node cannot be opened.
std::unique_ptr<NodeLock> OpenFlockNodeLock(const std::string& node, std::string& error);

// The processes other than this one that hold `node` open, as /proc/PID/fd shows them under
// `procRoot` (another user's processes cannot be seen there), each as "NAME (pid N)" with the
// name from /proc/PID/comm.
std::string ProcessesWithOpen(const std::filesystem::path& procRoot, const std::string& node);

}  // namespace quenvar
