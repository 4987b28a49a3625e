// What the window, the command line and the probe tell about an adaptor that cannot be used:
// one diagnosis of the search, with the udev advice only where the system's words lack it.
#include "adaptor/ConnectionDiagnosis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"

namespace quenvar {
namespace {

// A folder of its own, gone with the object: where a udev rule is, or is not.
class TempDir {
 public:
  TempDir() {
    static int next = 0;
    static const unsigned process = std::random_device{}();
    m_path = std::filesystem::temp_directory_path() /
             ("quenvar-diagnosis-test-" + std::to_string(process) + "-" + std::to_string(next++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

TEST(ConnectionDiagnosis, EachSearchOutcomeIsToldWithItsReasonAndWhatToDo) {
  enum class Setup { Plugged, Unplugged, Denied, WrongVersion, HeldByAnother };
  struct Case {
    const char* name;
    Setup setup;
    ConnectionProblem problem;
    std::string text;  // the command line's message
  };
  const Case kCases[] = {
      {"a healthy adaptor", Setup::Plugged, ConnectionProblem::None, ""},
      {"nothing plugged in", Setup::Unplugged, ConnectionProblem::NoAdaptor,
       "no adaptor found (USB vendor id 0079, product id 1851)"},
      {"a node not ours to open", Setup::Denied, ConnectionProblem::NotOurs,
       "the adaptor is there but may not be opened: Permission denied (the udev rule "
       "70-quenvar.rules is not installed; as an administrator run:\n"
       "  printf '%s\\n' 'KERNEL==\"hidraw*\", ATTRS{idVendor}==\"0079\", "
       "ATTRS{idProduct}==\"1851\", TAG+=\"uaccess\"' 'SUBSYSTEM==\"usb\", "
       "ATTR{idVendor}==\"0079\", ATTR{idProduct}==\"1851\", TAG+=\"uaccess\"' | sudo tee "
       "/etc/udev/rules.d/70-quenvar.rules >/dev/null\n"
       "  sudo udevadm control --reload\n"
       "  sudo udevadm trigger --action=change --settle --subsystem-match=hidraw "
       "--subsystem-match=usb\n"
       "then plug the adaptor in again if it still may not be opened)"},
      {"an adaptor that answers wrongly", Setup::WrongVersion, ConnectionProblem::Unverified,
       "Unknow Device !"},
      {"another program holds it", Setup::HeldByAnother, ConnectionProblem::InUse,
       std::string(DeviceOutcomeMessage(DeviceOutcome::InUse)) +
           "\n  (another program is using the adaptor: quenvar-cli (pid 812))"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SimulatedAdaptor sim;
    RecordingClock clock;
    switch (c.setup) {
      case Setup::Plugged:
        break;
      case Setup::Unplugged:
        sim.Unplug();
        break;
      case Setup::Denied:
        sim.SetFaults(FaultSchedule().OpenDenied());
        break;
      case Setup::WrongVersion:
        sim.SetFaults(FaultSchedule().WrongVersion());
        break;
      case Setup::HeldByAnother:
        sim.HoldElsewhere(kHeldForGood, "quenvar-cli (pid 812)");
        break;
    }
    AdaptorLink link(sim, clock);
    const TempDir noRules;
    const ConnectionDiagnosis diagnosis =
        DiagnoseSearch(link.FindAdaptor(), link, {noRules.path()});
    EXPECT_EQ(diagnosis.problem, c.problem);
    EXPECT_EQ(diagnosis.ok(), c.problem == ConnectionProblem::None);
    EXPECT_EQ(DiagnosisText(diagnosis), c.text);
  }
}

// The window's sentences, the command line's advice and the probe's come from one diagnosis of
// the node and the rule: each names the same node, the same rule state and the same commands.
TEST(ConnectionDiagnosis, TheBarTheCommandLineAndTheProbeTellTheSameProblem) {
  struct Case {
    const char* name;
    FaultSchedule faults;
    bool ruleInstalled;
    DeviceNodeKind node;
    std::string nodePath;
  };
  const Case kCases[] = {
      {"hidraw, no rule", FaultSchedule().OpenDenied(), false, DeviceNodeKind::Hidraw,
       kSimulatedHidrawNode},
      {"hidraw, rule not in effect", FaultSchedule().OpenDenied(), true, DeviceNodeKind::Hidraw,
       kSimulatedHidrawNode},
      {"USB node, no rule", FaultSchedule().UsbNodeDenied(), false, DeviceNodeKind::Usb,
       kSimulatedUsbNode},
      {"USB node, rule not in effect", FaultSchedule().UsbNodeDenied(), true, DeviceNodeKind::Usb,
       kSimulatedUsbNode},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir etc;
    TempDir lib;
    if (c.ruleInstalled)
      std::ofstream(lib.path() / kUdevRuleFile) << kHidrawRuleLine << '\n';
    const std::vector<std::filesystem::path> folders{etc.path(), lib.path()};
    SimulatedAdaptor sim;
    sim.SetFaults(c.faults);
    RecordingClock clock;
    AdaptorLink link(sim, clock);
    const ConnectionDiagnosis diagnosis = DiagnoseSearch(link.FindAdaptor(), link, folders);
    ASSERT_EQ(diagnosis.problem, ConnectionProblem::NotOurs);
    EXPECT_EQ(diagnosis.access.node.kind, c.node);
    EXPECT_EQ(diagnosis.access.node.path, c.nodePath);
    EXPECT_EQ(diagnosis.access.rule, c.ruleInstalled ? RuleState::NotInEffect : RuleState::Missing);

    // The window's sentences: the node, the rule, and the quirk for a USB node alone.
    const std::vector<AccessSentence> sentences = AccessSentences(diagnosis.access);
    ASSERT_EQ(sentences.size(), c.node == DeviceNodeKind::Usb ? 3U : 2U);
    EXPECT_EQ(sentences[0].text,
              c.node == DeviceNodeKind::Usb ? kUsbNodeDeniedText : kHidrawNodeDeniedText);
    EXPECT_EQ(sentences[0].arg, c.nodePath);
    EXPECT_EQ(sentences[1].text, c.ruleInstalled ? kRuleNotInEffectText : kRuleMissingText);
    EXPECT_EQ(sentences[1].arg,
              c.ruleInstalled ? (lib.path() / kUdevRuleFile).string() : std::string(kUdevRuleFile));
    if (c.node == DeviceNodeKind::Usb) {
      EXPECT_EQ(sentences[2].arg, QuirkLine());
    }

    // The commands: the rule written only where it is missing, then udev reloaded and triggered;
    // the command line's message carries each of them, and the quirk for a USB node.
    const std::vector<std::string> commands = RuleCommands(diagnosis.access);
    ASSERT_EQ(commands.size(), c.ruleInstalled ? 2U : 3U);
    EXPECT_EQ(commands.back(),
              "sudo udevadm trigger --action=change --settle --subsystem-match=hidraw "
              "--subsystem-match=usb");
    const std::string text = DiagnosisText(diagnosis);
    EXPECT_TRUE(text.starts_with("the adaptor is there but may not be opened: Permission denied ("))
        << text;
    for (const std::string& command : commands)
      EXPECT_NE(text.find("\n  " + command + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.ruleInstalled ? "is there but not yet in effect" : "is not installed"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(QuirkLine()) != std::string::npos, c.node == DeviceNodeKind::Usb) << text;

    // The probe of the same node finds the same problem (in the system's rule folders, as the
    // poll's diagnosis looks by default).
    HidInterfaceInfo listed;
    listed.path = kSimulatedAdaptorPath;
    const std::vector<ProbedInterface> probed = ProbeInterfaces({listed}, sim, clock);
    ASSERT_EQ(probed.size(), 1U);
    EXPECT_TRUE(probed[0].openDenied);
    EXPECT_EQ(probed[0].access, DiagnoseAccess(diagnosis.access.node, SystemUdevRuleFolders()));
  }
}

// Written by hand, the rule is the one the package ships, line for line.
TEST(ConnectionDiagnosis, TheCommandsWriteTheShippedRule) {
  std::ifstream shipped(std::filesystem::path(QUENVAR_TEST_DATA_DIR) / "../../packaging" /
                        kUdevRuleFile);
  ASSERT_TRUE(shipped);
  std::vector<std::string> rules;
  for (std::string line; std::getline(shipped, line);) {
    if (!line.empty() && !line.starts_with('#'))
      rules.push_back(line);
  }
  EXPECT_EQ(rules,
            (std::vector<std::string>{std::string(kHidrawRuleLine), std::string(kUsbRuleLine)}));
  const std::string write = RuleCommands(AccessProblem{}).front();
  EXPECT_EQ(write, "printf '%s\\n' '" + rules[0] + "' '" + rules[1] + "' | sudo tee " +
                       std::string(kUdevRuleTarget) + " >/dev/null");
}

}  // namespace
}  // namespace quenvar
