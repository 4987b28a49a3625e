// quenvar-cli device commands against the simulated adaptor, its flash kept in a file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "adaptor/AdaptorLink.h"
#include "adaptor/Clock.h"
#include "adaptor/DeviceTexts.h"
#include "adaptor/GuardedMessageTexts.h"
#include "adaptor/GuardedWrite.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "cli/CliTestSupport.h"
#include "cli/TerminalProgress.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar::clitest {
namespace {

class CliDeviceTest : public CliTest {
 protected:
  CliDeviceTest() { m_hooks.clock = &m_clock; }
  std::string Flash() const { return "--simulated=" + Path("flash.bin"); }

  RecordingClock m_clock;  // the write's busy poll must not sleep in a test
  CliHooks m_hooks;
};

// Sends and fetches of the fault schedule count from 1, the version check that opens every
// device command included.
constexpr int kBusyAnswers = static_cast<int>(kDefaultBusyTime / kBusyPollInterval);

ProfileSet Unusual() {
  return ReadSet(TestData("cli-unusual.hsp"));
}

ProfileSet WithBlock(ProfileSet set, int mode, const ProfileSet& from) {
  set.SetBlock(mode, from.Block(mode));
  return set;
}

TEST_F(CliDeviceTest, StatusFindsTheSimulatedAdaptor) {
  const CliRun run = Run({"device", "status", "--simulated"}, m_hooks);
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "Quenvar\n");
}

// A write in one run is read back in the next, through the flash file; reset puts the factory
// block back; read replaces only its mode's block of an existing file.
TEST_F(CliDeviceTest, WriteReadAndResetThroughTheFlashFile) {
  const ProfileSet unusual = Unusual();
  CliRun run =
      Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "PS4", "--tab", "3", Flash()},
          m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, std::string(kWriteDoneText) + "\n");
  // The flash file was made from the factory blocks; only mode 1's area changed.
  EXPECT_EQ(ReadSet(Path("flash.bin")), WithBlock(DefaultProfileSet(), 1, unusual));

  run = Run({"device", "read", Path("read.hsp"), "--mode", "1", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, std::string(kReadDoneText) + "\n");
  EXPECT_EQ(ReadSet(Path("read.hsp")), WithBlock(DefaultProfileSet(), 1, unusual));

  run = Run({"device", "reset", "--mode", "1", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, std::string(kResetDoneText) + "\n");
  EXPECT_EQ(ReadSet(Path("flash.bin")), DefaultProfileSet());

  WriteSet(Path("mine.hsp"), unusual);
  run = Run({"device", "read", Path("mine.hsp"), "--mode", "1", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadSet(Path("mine.hsp")), WithBlock(unusual, 1, DefaultProfileSet()));
}

// Every failure says why on standard error, exits with 2 or more, and leaves the profile files
// as they were: a read fills its file only when the whole block came.
TEST_F(CliDeviceTest, FailuresLeaveTheFilesAsTheyWere) {
  struct Case {
    std::string what;
    std::vector<std::string> args;  // after "device"; OUT is the file "out.hsp"
    FaultSchedule faults;
    int status;
    std::string err;
  };
  const std::string out = Path("out.hsp");
  const std::string sim = "--simulated";
  const Case kCases[] = {
      {"a read reply missing",
       {"read", out, sim},
       FaultSchedule().FetchFails(5),
       kExitDeviceError,
       std::string(DeviceOutcomeMessage(DeviceOutcome::ReadReplyMissing))},
      {"a read command not sent",
       {"read", out, sim},
       FaultSchedule().SendFails(12),
       kExitDeviceError,
       std::string(DeviceOutcomeMessage(DeviceOutcome::ReadNotSent))},
      {"wrong version",
       {"read", out, sim},
       FaultSchedule().WrongVersion(),
       kExitDeviceError,
       std::string(kProductUnknownText)},
      {"not ours to open",
       {"status", sim},
       FaultSchedule().OpenDenied(),
       kExitDeviceError,
       "70-quenvar.rules"},
      {"verify",
       {"write", TestData("cli-unusual.hsp"), sim},
       FaultSchedule().WrongChecksum(),
       kExitDeviceError,
       "Verify error!"},
      {"the backup read",
       {"reset", "--mode", "2", sim},
       FaultSchedule().SendFails(3),
       kExitDeviceError,
       "Read Profile error!\n" + std::string(kAdaptorLeftText)},
      // Sends: 1 the version check, 2..261 the backup read, 262 version, 263 erase.
      {"erase",
       {"write", TestData("cli-unusual.hsp"), "--mode", "2", sim},
       FaultSchedule().SendFails(263),
       kExitDeviceError,
       "Device Rom Erase error!"},
      {"a write file that is no profile file",
       {"write", Path("missing.hsp"), sim},
       {},
       kExitFileError,
       "missing.hsp"},
      {"--tab on read", {"read", out, "--tab", "1", sim}, {}, kExitUsage, "usage:"},
      {"--tab out of range",
       {"write", TestData("cli-unusual.hsp"), "--tab", "12", sim},
       {},
       kExitUsage,
       "--tab must be 0..11"},
      {"an unknown transfer",
       {"read", out, "--transfer", "bulk"},
       {},
       kExitUsage,
       "--transfer must be auto, control or interrupt"},
      {"a transfer for the simulated adaptor",
       {"read", out, "--transfer", "interrupt", sim},
       {},
       kExitUsage,
       "--transfer is for a real adaptor"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const bool existing : {false, true}) {
      std::filesystem::remove(out);
      // Each run starts on an adaptor that takes commands: the mark a cut-off write left is
      // another test's matter.
      std::filesystem::remove(DefaultBackupFolder() / "write-in-progress");
      if (existing)
        WriteSet(out, Unusual());
      std::vector<std::string> args = {"device"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      std::vector<std::string_view> views(args.begin(), args.end());
      std::ostringstream stdOut;
      std::ostringstream stdErr;
      CliHooks hooks = m_hooks;
      hooks.simulatedFaults = &c.faults;
      EXPECT_EQ(RunCli(views, stdOut, stdErr, hooks), c.status);
      EXPECT_NE(stdErr.str().find(c.err), std::string::npos) << stdErr.str();
      EXPECT_EQ(stdOut.str(), "");
      EXPECT_EQ(std::filesystem::exists(out), existing);
      if (existing) {
        EXPECT_EQ(ReadSet(out), Unusual());
      }
    }
  }
}

// Checked before the adaptor is touched: nothing is read, and the flash file is not even made.
TEST_F(CliDeviceTest, ReadIntoAFileThatIsNoProfileFileTouchesNothing) {
  WriteAll(Path("out.hsp"), "not a profile file");
  const CliRun run = Run({"device", "read", Path("out.hsp"), Flash()}, m_hooks);
  EXPECT_EQ(run.status, kExitFileError);
  EXPECT_NE(run.err.find("This file doesn't have a correct format..."), std::string::npos);
  EXPECT_EQ(ReadAll(Path("out.hsp")), "not a profile file");
  EXPECT_FALSE(std::filesystem::exists(Path("flash.bin")));
}

TEST_F(CliDeviceTest, AFlashFileOfTheWrongSizeIsRefused) {
  WriteAll(Path("flash.bin"), std::string(kSetSize + 1, '\0'));
  const CliRun run = Run({"device", "status", Flash()}, m_hooks);
  EXPECT_EQ(run.status, kExitFileError);
  EXPECT_NE(run.err.find("flash.bin"), std::string::npos) << run.err;
  EXPECT_EQ(ReadAll(Path("flash.bin")).size(), kSetSize + 1);
}

// A write keeps the adaptor's four blocks first; `backups` lists them, and `restore` writes one
// back: the mode it was taken before, one named mode, or every mode that differs.
TEST_F(CliDeviceTest, BackupsAreListedAndRestoredByModeOrAll) {
  const ProfileSet unusual = Unusual();
  CliRun run = Run({"device", "backups"}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "no backups in " + BackupFolder().string() + "\n");

  // Two writes: mode 1, then mode 0, each over what the one before left.
  ASSERT_EQ(
      Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "1", Flash()}, m_hooks).status,
      kExitOk);
  ASSERT_EQ(
      Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "0", Flash()}, m_hooks).status,
      kExitOk);
  ASSERT_EQ(ReadSet(Path("flash.bin")),
            WithBlock(WithBlock(DefaultProfileSet(), 1, unusual), 0, unusual));
  const std::vector<BackupEntry> list = BackupStore(BackupFolder()).List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].mode, 0);  // newest first
  EXPECT_EQ(ReadSet(list[1].path), DefaultProfileSet());

  run = Run({"device", "backups", "--json"}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc["backups"].size(), 2u);
  EXPECT_EQ(doc["backups"][0]["before"], "writing");
  EXPECT_EQ(doc["backups"][0]["modeName"], "PS3");
  EXPECT_EQ(doc["backups"][1]["path"], list[1].path.string());

  // The latest backup, taken before mode 0 was written: mode 0 goes back, mode 1 stays.
  run = Run({"device", "restore", "latest", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "PS3: " + std::string(kWriteDoneText) + "\n");
  EXPECT_EQ(ReadSet(Path("flash.bin")), WithBlock(DefaultProfileSet(), 1, unusual));

  // The older one with --all: every mode that differs (mode 1 alone by now).
  run = Run({"device", "restore", list[1].path.string(), "--all", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "PS4: " + std::string(kWriteDoneText) + "\n");
  EXPECT_EQ(ReadSet(Path("flash.bin")), DefaultProfileSet());
  run = Run({"device", "restore", list[1].path.string(), "--all", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find("nothing to write"), std::string::npos);

  // Any profile file with a named mode.
  run = Run({"device", "restore", TestData("cli-unusual.hsp"), "--mode", "PS4", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadSet(Path("flash.bin")), WithBlock(DefaultProfileSet(), 1, unusual));

  // Each restore kept its own backup first.
  EXPECT_EQ(BackupStore(BackupFolder()).List().size(), 5u);

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"device", "restore", TestData("cli-unusual.hsp"), "--simulated"},
           {"device", "restore", "latest", "--all", "--mode", "1", "--simulated"},
           {"device", "write", TestData("cli-unusual.hsp"), "--all", "--simulated"}}) {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream stdOut;
    std::ostringstream stdErr;
    EXPECT_EQ(RunCli(views, stdOut, stdErr, m_hooks), kExitUsage) << args[2];
  }
}

// A write that breaks off after the erase names the backup and how to put it back; that one
// command brings every mode back.
TEST_F(CliDeviceTest, AFailedWriteNamesTheBackupThatRestoresEveryMode) {
  // Every mode holds something of its own, mode 1 not yet the file's.
  const ProfileSet unusual = WithBlock(Unusual(), 1, DefaultProfileSet());
  WriteSet(Path("flash.bin"), unusual);
  const FaultSchedule faults = FaultSchedule().SendFails(1 + 260 + 2 + 10);  // a data report
  CliHooks hooks = m_hooks;
  hooks.simulatedFaults = &faults;
  CliRun run = Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "1", Flash()}, hooks);
  EXPECT_EQ(run.status, kExitDeviceError);
  ProfileSet erased;
  erased.bytes.fill(kErasedByte);
  EXPECT_EQ(ReadSet(Path("flash.bin")), erased);
  const std::vector<BackupEntry> list = BackupStore(BackupFolder()).List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(run.err.find("Device Rom Update error!"), std::string::npos) << run.err;
  const std::string command = "quenvar-cli device restore \"" + list[0].path.string() + "\" --all";
  EXPECT_NE(run.err.find(command), std::string::npos) << run.err;

  run = Run({"device", "restore", list[0].path.string(), "--all", Flash()}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadSet(Path("flash.bin")), unusual);
}

// The command line says what the window says, and the window's details on the line under it:
// the same words, taken from the result of the step that failed.
TEST_F(CliDeviceTest, AFailuresReasonIsPrintedUnderItsMessage) {
  struct Case {
    const char* name;
    FaultSchedule faults;
    std::string message;  // how the message begins
    std::string reason;   // how the line under it begins
  };
  const Case kCases[] = {
      {"the adaptor's sum", FaultSchedule().WrongChecksum(), "quenvar-cli: Verify error!\n",
       "\n  (the adaptor's sum "},
      {"the block read back", FaultSchedule().SwapStoredBytes(),
       "quenvar-cli: " + std::string(kReadBackFailedText) + "\n",
       "\n  (the block read back differs from the one written)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("flash.bin"));  // a fresh adaptor, which the write changes
    CliHooks hooks = m_hooks;
    hooks.simulatedFaults = &c.faults;
    const CliRun run = Run({"device", "write", TestData("cli-unusual.hsp"), Flash()}, hooks);
    EXPECT_EQ(run.status, kExitDeviceError);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

// A restore keeps one backup, of the adaptor as it was before it: so `restore latest --all` run
// again puts back what the run before replaced, every mode of it, and a third run the same again.
TEST_F(CliDeviceTest, RestoreLatestRunTwiceGoesBackAndForth) {
  const ProfileSet unusual = WithBlock(Unusual(), 1, DefaultProfileSet());
  WriteSet(Path("flash.bin"), unusual);
  const FaultSchedule faults = FaultSchedule().SendFails(1 + 260 + 2 + 10);  // a data report
  CliHooks hooks = m_hooks;
  hooks.simulatedFaults = &faults;
  CliRun run = Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "1", Flash()}, hooks);
  ASSERT_EQ(run.status, kExitDeviceError);
  ProfileSet erased;
  erased.bytes.fill(kErasedByte);
  ASSERT_EQ(ReadSet(Path("flash.bin")), erased);

  const ProfileSet expected[] = {unusual, erased, unusual};
  std::size_t backups = 1;
  for (const ProfileSet& after : expected) {
    SCOPED_TRACE(backups);
    run = Run({"device", "restore", "latest", "--all", Flash()}, m_hooks);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(ReadSet(Path("flash.bin")), after);
    const std::vector<BackupEntry> list = BackupStore(BackupFolder()).List();
    ASSERT_EQ(list.size(), ++backups) << "one backup for the whole restore";
  }
}

std::string Line(char direction, std::span<const Byte> bytes) {
  std::string line(1, direction);
  for (const Byte b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(b));
    line += hex;
  }
  return line + "\n";
}

std::string Out(std::initializer_list<Byte> payload) {
  std::array<Byte, kOutReportSize> report{};
  std::copy(payload.begin(), payload.end(), report.begin() + 1);
  return Line('>', report);
}

std::string In(std::initializer_list<std::pair<std::size_t, Byte>> fields) {
  std::array<Byte, kInReportSize> report{};
  for (const auto& [index, value] : fields)
    report[index] = value;
  return Line('<', report);
}

// A read of `mode`'s block from a flash that holds `held` there: the version command, carrying
// in bytes 5..8 what the report before left there, then 64 read commands and their replies.
// Returns the lines; `left` becomes what the last read command left in bytes 5..8.
std::string ReadTrace(int mode, const ModeBlock& held, std::array<Byte, 4>& left) {
  std::string lines = Out({0xA5, 0xE1, 0x5A, 0x1E, left[0], left[1], left[2], left[3]});
  std::uint32_t address = AdaptorLink::ModeFlashAddress(mode);
  for (std::size_t piece = 0; piece < kReadPieces; ++piece, address += kReadPieceSize) {
    for (std::size_t i = 0; i < 4; ++i)
      left[i] = static_cast<Byte>(address >> (8 * i));
    lines += Out({0xA5, 0xE6, 0x5A, 0x19, left[0], left[1], left[2], left[3]});
    std::array<Byte, kInReportSize> reply{};
    for (std::size_t i = 0; i < kReadPieceSize; ++i)
      reply[kReadReplyByte + i] = held.bytes[piece * kReadPieceSize + i];
    lines += Line('<', reply);
  }
  return lines;
}

// What goes over the wire for a write of mode 1 with tab index 2, byte for byte: the version
// check that precedes every device operation, the four blocks read for the backup, then the
// version command, the erase, 128 data reports, the write command with mode 1's flash address,
// the checksum commands until the adaptor is no longer busy, and the block read back.
TEST_F(CliDeviceTest, TraceOfAWrite) {
  const ModeBlock block = Unusual().Block(1);
  const CliRun run = Run({"device", "write", TestData("cli-unusual.hsp"), "--mode", "1", "--tab",
                          "2", "--simulated", "--trace", Path("trace.txt")},
                         m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;

  std::string expected = "# sim:quenvar: output reports by simulated\n";
  expected += Out({0xA5, 0xE1, 0x5A, 0x1E, 0, 0, 0, 0});
  expected += In({{8, 0x0E}});
  std::array<Byte, 4> left{};
  for (int mode = 0; mode < kModeCount; ++mode)
    expected += ReadTrace(mode, DefaultModeBlock(mode), left);
  // Mode 3's last read address: 0x08008800 + 1008.
  expected += Out({0xA5, 0xE1, 0x5A, 0x1E, 0xF0, 0x8B, 0x00, 0x08});
  expected += Out({0xA5, 0xE3, 0x5A, 0x1C, 0xF0, 0x8B, 0x00, 0x08});
  for (std::size_t k = 0; k < 128; ++k) {
    std::array<Byte, kOutReportSize> report{};
    for (std::size_t i = 0; i < 8; ++i)
      report[1 + i] = block.bytes[8 * k + i];
    expected += Line('>', report);
  }
  expected += Out({0xA5, 0xE4, 0x5A, 0x1B, 0x00, 0x80, 0x00, 0x08});
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kRecordsSize; ++i)
    sum += block.bytes[i];
  // Busy for 250 ms: the checksum command 200 ms after the write is answered busy.
  for (int pass = 0; pass < kBusyAnswers; ++pass) {
    expected += Out({0xA5, 0xE5, 0x5A, 0x1A, 0x02, 0x80, 0x00, 0x08});
    expected += In({{9, 1}});
  }
  expected += Out({0xA5, 0xE5, 0x5A, 0x1A, 0x02, 0x80, 0x00, 0x08});
  expected += In({{5, Byte(sum)}, {6, Byte(sum >> 8)}, {7, Byte(sum >> 16)}, {8, Byte(sum >> 24)}});
  left = {0x02, 0x80, 0x00, 0x08};
  expected += ReadTrace(1, block, left);
  // Each report line starts with its time in milliseconds: compared apart.
  const std::string trace = ReadAll(Path("trace.txt"));
  std::string reports;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    reports += (line.starts_with("#") ? line : line.substr(7)) + "\n";
  EXPECT_EQ(reports, expected);
  // The first checksum command goes out 200 ms after the write command.
  EXPECT_NE(trace.find("\n   200 > 00 A5 E5 5A 1A"), std::string::npos);
  EXPECT_EQ(m_clock.Elapsed(), (kBusyAnswers + 1) * kBusyPollInterval);
}

// The trace is kept when the command fails, the failed report marked.
TEST_F(CliDeviceTest, TraceOfAFailedReadEndsWithTheFailedReport) {
  const FaultSchedule faults = FaultSchedule().SendFails(4);
  CliHooks hooks = m_hooks;
  hooks.simulatedFaults = &faults;
  const CliRun run =
      Run({"device", "read", Path("out.hsp"), "--simulated", "--trace", Path("trace.txt")}, hooks);
  EXPECT_EQ(run.status, kExitDeviceError);
  const std::string trace = ReadAll(Path("trace.txt"));
  EXPECT_EQ(trace.substr(trace.rfind('>')), "> 00 A5 E6 5A 19 10 78 00 08 !\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out.hsp")));
}

// A trace naming a file the command reads or writes would destroy it: refused before anything
// is touched, however the name is spelled.
TEST_F(CliDeviceTest, TraceNamingAnInputOrOutputIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows, and wine makes none";
#endif
  const std::string victim = Path("victim.hsp");
  const std::string flash = Path("flash.bin");
  std::filesystem::create_directory(Path("sub"));
  const std::string original = Path("original.hsp");
  WriteSet(original, Unusual());
  std::filesystem::create_hard_link(original, Path("hardlink.hsp"));
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after "device"
  };
  const Case cases[] = {
      {"read into the trace, no adaptor", {"read", victim, "--trace", victim}},
      {"write from the trace", {"write", victim, "--simulated", "--trace", victim}},
      {"spelled another way",
       {"write", victim, "--simulated", "--trace", Path("sub/../victim.hsp")}},
      {"through a symbolic link", {"write", victim, "--simulated", "--trace", Path("link.hsp")}},
      {"a hard link", {"write", Path("hardlink.hsp"), "--simulated", "--trace", original}},
      {"the simulated adaptor's flash", {"status", "--simulated=" + flash, "--trace", flash}},
      {"a read's new file",
       {"read", Path("new.hsp"), "--simulated", "--trace", Path("sub/../new.hsp")}},
  };
  for (const auto& [what, args] : cases) {
    SCOPED_TRACE(what);
    WriteSet(victim, Unusual());
    WriteSet(flash, DefaultProfileSet());
    std::filesystem::remove(Path("link.hsp"));
    std::filesystem::create_symlink(victim, Path("link.hsp"));
    std::vector<std::string> all = {"device"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string_view> views(all.begin(), all.end());
    std::ostringstream stdOut;
    std::ostringstream stdErr;
    EXPECT_EQ(RunCli(views, stdOut, stdErr, m_hooks), kExitUsage);
    EXPECT_NE(stdErr.str().find("names the same file as"), std::string::npos) << stdErr.str();
    EXPECT_EQ(ReadSet(victim), Unusual());
    EXPECT_EQ(ReadSet(flash), DefaultProfileSet());
    EXPECT_EQ(ReadSet(original), Unusual());
    EXPECT_FALSE(std::filesystem::exists(Path("new.hsp")));
  }
}

TEST_F(CliDeviceTest, ProbeReportsTheInterfacesAsTextOrJson) {
  CliRun run = Run({"device", "probe", "--simulated"}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  for (const char* line :
       {"Interface 1 of 1: sim:quenvar", "product id:         1851 (the adaptor)",
        "opens:              yes", "output reports by:  simulated", "(right: 00 0E)"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }

  run = Run({"device", "probe", "--simulated", "--json"}, m_hooks);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["backend"], "simulated");
  ASSERT_EQ(doc["interfaces"].size(), 1u);
  const nlohmann::json& adaptor = doc["interfaces"][0];
  EXPECT_EQ(adaptor["path"], kSimulatedAdaptorPath);
  EXPECT_EQ(adaptor["productId"], "1851");
  EXPECT_EQ(adaptor["opens"], true);
  EXPECT_TRUE(adaptor["reportDescriptor"].is_null());
  EXPECT_EQ(adaptor["version"]["right"], true);
  EXPECT_EQ(adaptor["version"]["reply"],
            "00 00 00 00 00 00 00 00 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

  run = Run({"device", "status", "--simulated", "--json"}, m_hooks);
  EXPECT_EQ(run.status, kExitUsage);
}

// With no adaptor plugged in (as on the build machines) the probe says so plainly and is done.
TEST_F(CliDeviceTest, ProbeWithNothingPluggedInSaysSo) {
  const CliRun run = Run({"device", "probe"}, m_hooks);
  if (run.out.find("Interface 1") != std::string::npos)
    GTEST_SKIP() << "an interface of the adaptor's vendor is plugged in";
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_NE(run.out.find("No HID interface with USB vendor id 0079 was found"), std::string::npos)
      << run.out;
  const CliRun json = Run({"device", "probe", "--json"}, m_hooks);
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_TRUE(nlohmann::json::parse(json.out)["interfaces"].empty());
}

// A terminal's progress line: each step's words and share, rewritten in place, and taken away
// before anything else is written, so that a message starts a line of its own.
TEST(TerminalProgressTest, OneLineRewrittenInPlaceAndTakenAway) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    TerminalProgress progress(file);
    progress.BeforeReport();  // the version check before any step shows nothing
    progress.BeginStep(OperationStep::BackupRead, 4, true, {});
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(progress.BeforeReport()) << "Ctrl+C stops a command, never the line";
    TerminalProgress::ClearShown();
  }
  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    written.push_back(static_cast<char>(c));
  std::fclose(file);
  const std::string step(kProgressBackupText);
  const std::string line = "\r\033[K";
  EXPECT_EQ(written, line + step + " 0%" + line + step + " 25%" + line + step + " 50%" + line +
                         step + " 75%" + line);
}

}  // namespace
}  // namespace quenvar::clitest
