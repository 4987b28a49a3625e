// The command table: every command and device verb in the usage text, and each row's own
// complaints.
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/CliTestSupport.h"

namespace quenvar::clitest {
namespace {

// Command lines are run in process, through the fixture's Run or through RunCli with string
// streams, and their exit status, output and error text are compared. The usage text ties the
// tests together: it has to list each command and verb named here, and the synopsis a device verb
// quotes in a complaint has to start a line of it. Complaints are mostly compared whole, so a
// change of wording in the table has to be made here too. The last test needs no command line and
// checks the layout of a single usage row.
class CliCommandTableTest : public CliTest {};

// Both lists are kept by hand: a command or verb added to the program is looked for in the usage
// only once it is added here.
constexpr std::string_view kFileCommands[] = {"new",    "show",  "diff", "export",
                                              "import", "check", "copy", "find"};
constexpr std::string_view kDeviceVerbs[] = {"status",  "read",    "write", "reset",
                                             "backups", "restore", "probe"};

// The first line of a text has no line break before it, so it is tried separately at position 0. A
// plain search would also accept the words in the middle of a help text.
bool HasLineStarting(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST_F(CliCommandTableTest, TheUsageNamesEveryCommandAndEveryDeviceVerb) {
  const CliRun run = Run({"--help"});
  ASSERT_EQ(run.status, kExitOk);
  for (const std::string_view command : kFileCommands) {
    SCOPED_TRACE(command);
    // The space after the name keeps a longer command that begins the same way from passing for
    // this one. No device verb begins another, so the check below does without it.
    EXPECT_TRUE(HasLineStarting(run.out, "  " + std::string(command) + " ")) << run.out;
  }
  for (const std::string_view verb : kDeviceVerbs) {
    SCOPED_TRACE(verb);
    EXPECT_TRUE(HasLineStarting(run.out, "  device " + std::string(verb))) << run.out;
  }
  // The same text whichever way it is asked for.
  EXPECT_EQ(Run({"help"}).out, run.out);
  // Asking for help comes before counting arguments: show without a file would otherwise be a
  // usage error.
  EXPECT_EQ(Run({"show", "--help"}).out, run.out);
  EXPECT_EQ(Run({"device", "read", "--help"}).out, run.out);
}

TEST_F(CliCommandTableTest, DeviceWithoutAVerbNamesEveryVerb) {
  const CliRun run = Run({"device"});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err,
            "quenvar-cli: device needs status, read, write, reset, backups, restore or probe\n"
            "Try 'quenvar-cli --help'.\n");
  // Naming the simulated device does not rescue an unknown verb.
  const CliRun unknown = Run({"device", "frobnicate", "--simulated"});
  EXPECT_EQ(unknown.status, kExitUsage);
  EXPECT_NE(unknown.err.find("unknown device command 'frobnicate'"), std::string::npos);
}

// A verb given the wrong arguments quotes its own synopsis, which is the one the usage shows.
TEST_F(CliCommandTableTest, AVerbsComplaintQuotesItsLineOfTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string synopsis;
  };
  // The rows cover a file too many, a file missing, and options that belong to other verbs. In the
  // restore row each option is valid alone, but --mode and --all exclude each other.
  const Case kCases[] = {
      {{"status", "extra"}, "device status"},
      {{"read"}, "device read OUT.hsp [--mode M]"},
      {{"write", "a.hsp", "b.hsp"}, "device write FILE [--mode M] [--tab N]"},
      {{"reset", "--json"}, "device reset [--mode M] [--tab N]"},
      {{"backups", "--mode", "1"}, "device backups [--json]"},
      {{"restore", "latest", "--all", "--mode", "1"},
       "device restore [FILE|latest] [--mode M|--all] [--tab N]"},
      {{"probe", "--tab", "1"}, "device probe [--json]"},
  };
  const std::string usage = Run({"--help"}).out;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.synopsis);
    std::vector<std::string> args = {"device"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.emplace_back("--simulated");
    // The views point into the strings of args, so they are made after the last one is added;
    // growing the vector would leave them dangling.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(views, out, err), kExitUsage);
    EXPECT_EQ(err.str(),
              "quenvar-cli: usage: quenvar-cli " + c.synopsis + "\nTry 'quenvar-cli --help'.\n");
    // The quoted synopsis has to begin a usage line, which catches the two texts drifting apart.
    EXPECT_TRUE(HasLineStarting(usage, "  " + c.synopsis)) << usage;
    EXPECT_EQ(out.str(), "");
  }
}

// Each file command checks its number of files before it looks at any of them.
TEST_F(CliCommandTableTest, AFileCommandWithoutItsFilesSaysWhatItTakes) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Too few and too many files get the same complaint. The copy row has its one file and --from,
  // but lacks --to, which counts as incomplete as well.
  const Case kCases[] = {
      {{"new"}, "new takes one file: new OUT.hsp"},
      {{"show", "a", "b"}, "show takes one file: show FILE"},
      {{"diff", "a"}, "diff takes two files: diff A B"},
      {{"export", "a"}, "export takes two files: export FILE OUT.json"},
      {{"import", "a", "b", "c"}, "import takes two files: import IN.json OUT.hsp"},
      {{"check"}, "check takes one file: check FILE [--mode M]"},
      {{"copy", "a", "--from", "F2"},
       "copy takes one file, --from and --to: copy FILE --from [MODE:]Fn --to [MODE:]Fm"},
      {{"find", "a"}, "find takes a file and a key: find FILE KEY"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.err);
    const std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(views, out, err), kExitUsage);
    EXPECT_EQ(err.str(), "quenvar-cli: " + c.err + "\nTry 'quenvar-cli --help'.\n");
    EXPECT_EQ(out.str(), "");
  }
}

TEST(UsageRowTest, TheHelpStartsAtItsColumnOnTheSameLineOrTheNext) {
  struct Case {
    std::string synopsis;
    std::string help;
    std::string expected;
  };
  const std::string column(kUsageHelpColumn, ' ');
  // The help column is 35 in these rows. Two spaces of indent, 31 characters and two spaces make
  // 35, so the help still fits; with 32 characters only one space would be left, and it moves to
  // the next line. Further lines of a help text start at the same column.
  const Case kCases[] = {
      {"new OUT.hsp", "write", "  new OUT.hsp" + std::string(22, ' ') + "write\n"},
      // The longest synopsis that keeps two spaces before its help.
      {std::string(31, 'x'), "help", "  " + std::string(31, 'x') + "  help\n"},
      {std::string(32, 'x'), "help", "  " + std::string(32, 'x') + "\n" + column + "help\n"},
      {"a", "one\ntwo", "  a" + std::string(32, ' ') + "one\n" + column + "two\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.synopsis);
    // Text already present has to stay in front, since rows are appended to a growing usage text.
    std::string usage = "before\n";
    AppendUsageRow(usage, c.synopsis, c.help);
    EXPECT_EQ(usage, "before\n" + c.expected);
  }
}

}  // namespace
}  // namespace quenvar::clitest
