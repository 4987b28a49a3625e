// What quenvar-cli does with the names it writes: a file is replaced, a FIFO, a character device
// or standard output is written into, anything else is refused; an output never names one of the
// run's inputs; a run ends in one outcome. Every entry of the folder is compared before and after.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/DeviceTexts.h"
#include "cli/CliTestSupport.h"
#include "exchange/ProfileJson.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFileTesting.h"

namespace quenvar::clitest {
namespace {

namespace fs = std::filesystem;

// Device numbers of the nodes the test makes in its own folder: the kernel's null and full
// devices (writes vanish; writes fail for want of space), and a block device number reserved for
// local use that no driver answers, so even a wrong open would reach nothing.
constexpr unsigned kMemMajor = 1;
constexpr unsigned kNullMinor = 3;
constexpr unsigned kFullMinor = 7;
constexpr unsigned kLocalBlockMajor = 240;

std::string SetText(const ProfileSet& set) {
  return {reinterpret_cast<const char*>(set.bytes.data()), kSetSize};
}

// The factory set with one key changed on PS4 F2, so that a written file shows where it came
// from.
ProfileSet Changed() {
  ProfileSet set = DefaultProfileSet();
  set.Record(1, 1).setKeyCode(0, 0x14);
  return set;
}

// One word per kind, and the bytes of regular files and the targets of links.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    const fs::file_status status = entry.symlink_status();
    switch (status.type()) {
      case fs::file_type::symlink:
        entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        break;
      case fs::file_type::regular:
        entries[name] = "file " + ReadAll(entry.path());
        break;
      case fs::file_type::directory:
        entries[name] = "folder";
        break;
      case fs::file_type::fifo:
        entries[name] = "fifo";
        break;
      case fs::file_type::character:
        entries[name] = "character device";
        break;
      case fs::file_type::block:
        entries[name] = "block device";
        break;
      case fs::file_type::socket:
        entries[name] = "socket";
        break;
      default:
        entries[name] = "other";
        break;
    }
  }
  return entries;
}

// Reads everything written into a FIFO, in a thread of its own, so that the command's open and
// writes do not wait. Finish() lets a reader whose writer never came go: it opens the FIFO for
// writing itself, which ends the reader's wait with nothing read.
class FifoReader {
 public:
  explicit FifoReader(fs::path path) : m_path(std::move(path)) {
    m_thread = std::thread([this] {
      const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        m_done = true;
        return;
      }
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
          continue;
        if (n <= 0)
          break;
        m_bytes.append(buffer, static_cast<std::size_t>(n));
      }
      ::close(fd);
      m_done = true;
    });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() { Finish(); }

  const std::string& Finish() {
    if (m_thread.joinable()) {
      // The open fails (ENXIO) while no reader is there: either the reader is done, or it has
      // not reached its own open yet and is tried again.
      while (!m_done) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          break;
        }
        std::this_thread::yield();
      }
      m_thread.join();
    }
    return m_bytes;
  }

 private:
  fs::path m_path;
  std::string m_bytes;
  std::atomic<bool> m_done = false;
  std::thread m_thread;
};

struct Case {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the test folder and a slash
  int status;
  std::string err;  // a part of standard error ("@" as in args); empty: nothing there
  std::string out;  // standard output, exactly
  std::map<std::string, std::string> changed = {};  // entries that are written, as Snapshot
  std::string fifoGets = {};                        // what a reader of "fifo" receives
  bool needsNodes = false;  // uses the device nodes "null", "full" and "blk"
  FileStep failStep = FileStep::Open;
  int failError = 0;  // non-zero: that step of the profile file layer fails with it
  bool stdoutFails = false;
  int passFirst = 0;  // how many times failStep succeeds before it fails
};

class CliOutputTest : public CliTest {
 protected:
  CliOutputTest() { m_hooks.clock = &m_clock; }
  void TearDown() override {
    SetFileFaultHook(nullptr);
    CliTest::TearDown();
  }

  std::string At(std::string text) const {
    const std::string dir = m_dir.string() + "/";
    for (std::size_t at = text.find('@'); at != std::string::npos;
         at = text.find('@', at + dir.size())) {
      text.replace(at, 1, dir);
    }
    return text;
  }

  // Fills the folder afresh; false when the device nodes cannot be made or used here.
  bool MakeFolder(bool withNodes) {
    for (const auto& entry : fs::directory_iterator(m_dir))
      fs::remove_all(entry.path());
    WriteSet(Path("f.hsp"), DefaultProfileSet());
    WriteAll(Path("f.json"), ExportProfileJson(Changed()));
    WriteSet(Path("changed.hsp"), Changed());
    WriteSet(Path("flash.bin"), DefaultProfileSet());
    fs::create_directory(Path("sub"));
    fs::create_directory(Path("dir"));
    fs::create_symlink("f.hsp", Path("link.hsp"));
    fs::create_hard_link(Path("f.json"), Path("hard.json"));
    EXPECT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0) << std::strerror(errno);
    MakeSocket(Path("sock"));
    if (!withNodes)
      return true;
    if (::mknod(Path("null").c_str(), S_IFCHR | 0600, ::makedev(kMemMajor, kNullMinor)) != 0 ||
        ::mknod(Path("full").c_str(), S_IFCHR | 0600, ::makedev(kMemMajor, kFullMinor)) != 0 ||
        ::mknod(Path("blk").c_str(), S_IFBLK | 0600, ::makedev(kLocalBlockMajor, 0)) != 0) {
      return false;
    }
    // A folder on a file system mounted without devices has the nodes but refuses to open them.
    const int fd = ::open(Path("null").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
      return false;
    ::close(fd);
    return true;
  }

  static void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    ::close(fd);
  }

  // Runs every case in a fresh folder. Returns false when cases needing device nodes were left
  // out because nodes cannot be made here.
  bool RunCases(const std::vector<Case>& cases) {
    bool allRan = true;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (!MakeFolder(c.needsNodes)) {
        allRan = false;
        continue;
      }
      std::map<std::string, std::string> expected = Snapshot(m_dir);
      for (const auto& [name, entry] : c.changed)
        expected[name] = entry;

      std::vector<std::string> args;
      for (const std::string& arg : c.args)
        args.push_back(At(arg));
      const std::vector<std::string_view> views(args.begin(), args.end());
      std::ostringstream out;
      std::ostringstream err;
      if (c.stdoutFails)
        out.setstate(std::ios::badbit);
      static int s_error = 0;
      static FileStep s_step = FileStep::Open;
      static int s_pass = 0;
      s_error = c.failError;
      s_step = c.failStep;
      s_pass = c.passFirst;
      if (c.failError != 0) {
        SetFileFaultHook([](FileStep step) {
          if (step != s_step)
            return 0;
          return s_pass-- > 0 ? 0 : s_error;
        });
      }

      int status = -1;
      std::string received;
      {
        FifoReader reader(m_dir / "fifo");
        status = RunCli(views, out, err, m_hooks);
        received = reader.Finish();
      }
      SetFileFaultHook(nullptr);

      EXPECT_EQ(status, c.status);
      if (c.err.empty())
        EXPECT_EQ(err.str(), "");
      else
        EXPECT_NE(err.str().find(At(c.err)), std::string::npos) << err.str();
      EXPECT_EQ(out.str(), c.out);
      EXPECT_EQ(received, c.fifoGets);
      EXPECT_EQ(Snapshot(m_dir), expected);
    }
    return allRan;
  }

  RecordingClock m_clock;  // the write's busy poll must not sleep in a test
  CliHooks m_hooks;
};

const std::string kFactory = SetText(DefaultProfileSet());
const std::string kFactoryFile = "file " + kFactory;
const std::string kJson = ExportProfileJson(DefaultProfileSet());
const std::string kRead = std::string(kReadDoneText) + "\n";
const std::string kSame = "names the same file as";

// Outputs by kind, through every command that writes one.
TEST_F(CliOutputTest, OutputsAreReplacedWrittenIntoOrRefusedByKind) {
  const std::vector<Case> cases = {
      {"new name", {"new", "@n.hsp"}, kExitOk, "", "", {{"n.hsp", kFactoryFile}}},
      {"a link to a file",
       {"import", "@f.json", "@link.hsp"},
       kExitOk,
       "",
       "",
       {{"f.hsp", "file " + SetText(Changed())}}},
      {"new into a FIFO", {"new", "@fifo"}, kExitOk, "", "", {}, kFactory},
      {"export into a FIFO", {"export", "@f.hsp", "@fifo"}, kExitOk, "", "", {}, kJson},
      {"device read into a FIFO",
       {"device", "read", "@fifo", "--simulated"},
       kExitOk,
       "",
       kRead,
       {},
       kFactory},
      {"the trace into a FIFO",
       {"device", "status", "--simulated", "--trace", "@fifo"},
       kExitOk,
       "",
       "Quenvar\n",
       {},
       "# sim:quenvar: output reports by simulated\n"
       "     0 > 00 A5 E1 5A 1E 00 00 00 00\n"
       "     0 < 00 00 00 00 00 00 00 00 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00\n"},
      {"new to standard output", {"new", "-"}, kExitOk, "", kFactory},
      {"export to /dev/stdout", {"export", "@f.hsp", "/dev/stdout"}, kExitOk, "", kJson},
      // The profile file is all that standard output carries: no success line after it.
      {"device read to standard output",
       {"device", "read", "-", "--simulated"},
       kExitOk,
       "",
       kFactory},
      {"a folder", {"export", "@f.hsp", "@dir"}, kExitFileError, "@dir: is a folder", ""},
      {"a socket", {"new", "@sock"}, kExitFileError, "@sock: is a socket", ""},
      {"a socket as the trace",
       {"device", "status", "--simulated", "--trace", "@sock"},
       kExitFileError,
       "@sock: is a socket",
       ""},
      {"the flash on standard output",
       {"device", "status", "--simulated=-"},
       kExitFileError,
       "the flash is kept in a file",
       ""},
  };
  EXPECT_TRUE(RunCases(cases));
}

// Device nodes the test makes itself; skipped where nodes cannot be made or opened.
TEST_F(CliOutputTest, DeviceNodesAreWrittenIntoOrRefused) {
  const std::vector<Case> cases = {
      {"a character device", {"new", "@null"}, kExitOk, "", "", {}, "", true},
      {"a character device that is full",
       {"export", "@f.hsp", "@full"},
       kExitFileError,
       "@full: cannot write: No space left on device",
       "",
       {},
       "",
       true},
      {"a device read into a full device",
       {"device", "read", "@full", "--simulated"},
       kExitFileError,
       "No space left on device",
       "",
       {},
       "",
       true},
      {"a block device",
       {"import", "@f.json", "@blk"},
       kExitFileError,
       "@blk: is a block device",
       "",
       {},
       "",
       true},
      {"a block device as the trace",
       {"device", "status", "--simulated", "--trace", "@blk"},
       kExitFileError,
       "@blk: is a block device",
       "",
       {},
       "",
       true},
      // One outcome: the failure alone, never the success line as well.
      {"a trace that cannot be written",
       {"device", "status", "--simulated", "--trace", "@full"},
       kExitFileError,
       "@full: the trace could not be written: No space left on device",
       "",
       {},
       "",
       true},
      {"a probe whose trace cannot be written",
       {"device", "probe", "--simulated", "--trace", "@full"},
       kExitFileError,
       "the trace could not be written",
       "",
       {},
       "",
       true},
      {"a read whose trace cannot be written",
       {"device", "read", "@out.hsp", "--simulated", "--trace", "@full"},
       kExitFileError,
       "the trace could not be written",
       "",
       {},
       "",
       true},
  };
  if (!RunCases(cases))
    GTEST_SKIP() << "device nodes cannot be made or opened in " << m_dir;
}

// A descriptor's name (here one the test opened with O_APPEND, as the shell's ">>" opens it) is
// written into: the file behind it keeps its inode and what it held.
TEST_F(CliOutputTest, ADescriptorsNameIsWrittenIntoNotReplaced) {
  ASSERT_TRUE(MakeFolder(false));
  WriteAll(Path("log"), "kept\n");
  struct stat before {};
  ASSERT_EQ(::stat(Path("log").c_str(), &before), 0);
  const int fd = ::open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::map<std::string, std::string> expected = Snapshot(m_dir);
  expected["log"] = "file kept\n" + kFactory;
  const CliRun run = Run({"new", "/proc/self/fd/" + std::to_string(fd)});
  ::close(fd);
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(Snapshot(m_dir), expected);
  struct stat after {};
  ASSERT_EQ(::stat(Path("log").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// An output that names an input, or another output, is refused before anything is touched,
// however it is spelled.
TEST_F(CliOutputTest, AnOutputNamingAnInputIsRefused) {
  const std::vector<Case> cases = {
      {"export onto its input", {"export", "@f.hsp", "@f.hsp"}, kExitUsage, kSame, ""},
      {"import onto its input", {"import", "@f.json", "@f.json"}, kExitUsage, kSame, ""},
      {"through a link", {"export", "@f.hsp", "@link.hsp"}, kExitUsage, kSame, ""},
      {"spelled another way", {"export", "@f.hsp", "@sub/../f.hsp"}, kExitUsage, kSame, ""},
      {"a hard link", {"import", "@f.json", "@hard.json"}, kExitUsage, kSame, ""},
      {"a FIFO",
       {"device", "read", "@fifo", "--simulated", "--trace", "@fifo"},
       kExitUsage,
       kSame,
       ""},
      {"the flash file as the input",
       {"device", "write", "@f.hsp", "--simulated=@f.hsp"},
       kExitUsage,
       kSame,
       ""},
      {"the flash file as the output",
       {"device", "read", "@flash.bin", "--simulated=@flash.bin"},
       kExitUsage,
       kSame,
       ""},
      {"a new name for two outputs",
       {"device", "read", "@new.hsp", "--simulated", "--trace", "@sub/../new.hsp"},
       kExitUsage,
       kSame,
       ""},
      {"standard output twice",
       {"device", "read", "-", "--simulated", "--trace", "/dev/stdout"},
       kExitUsage,
       kSame,
       ""},
  };
  EXPECT_TRUE(RunCases(cases));
}

// A value option given twice, in whatever form, is refused; so are an empty value and
// --simulated twice.
TEST_F(CliOutputTest, OptionsGivenTwiceAreRefused) {
  const std::vector<Case> cases = {
      {"two flash files",
       {"device", "status", "--simulated=@a.bin", "--simulated=@b.bin"},
       kExitUsage,
       "--simulated is given twice",
       ""},
      {"a flash file and none",
       {"device", "status", "--simulated", "--simulated=@a.bin"},
       kExitUsage,
       "--simulated is given twice",
       ""},
      {"two traces",
       {"device", "status", "--simulated", "--trace", "@t1", "--trace=@t2"},
       kExitUsage,
       "--trace is given twice",
       ""},
      {"an empty trace name",
       {"device", "status", "--simulated", "--trace="},
       kExitUsage,
       "--trace needs a value",
       ""},
  };
  EXPECT_TRUE(RunCases(cases));
}

// A file that cannot be written ends the run with that failure alone: the success line is not
// printed, and the command's own output is left as it was.
TEST_F(CliOutputTest, AFailedWriteIsTheOnlyOutcome) {
  const std::vector<Case> cases = {
      {"a new flash file that cannot be made",
       {"device", "status", "--simulated=@new.bin"},
       kExitFileError,
       "@new.bin: cannot create the file: Read-only file system",
       "",
       {},
       "",
       false,
       FileStep::CreateTemp,
       EROFS},
      {"a flash file that may not be written",
       {"device", "write", "@changed.hsp", "--mode", "1", "--simulated=@flash.bin"},
       kExitFileError,
       "@flash.bin: cannot create the file: Permission denied",
       "",
       {},
       "",
       false,
       FileStep::Writable,
       EACCES,
       false,
       1},  // the backup before the write is written; the flash file is not
      {"a read whose flash file cannot be made",
       {"device", "read", "@out.hsp", "--simulated=@new.bin"},
       kExitFileError,
       "Read-only file system",
       "",
       {},
       "",
       false,
       FileStep::CreateTemp,
       EROFS},
      {"standard output that cannot be written",
       {"show", "@f.hsp"},
       kExitFileError,
       "standard output could not be written",
       "",
       {},
       "",
       false,
       FileStep::Open,
       0,
       true},
      {"a profile file to standard output that cannot be written",
       {"new", "-"},
       kExitFileError,
       "-: standard output could not be written",
       "",
       {},
       "",
       false,
       FileStep::Open,
       0,
       true},
  };
  EXPECT_TRUE(RunCases(cases));
}

}  // namespace
}  // namespace quenvar::clitest
