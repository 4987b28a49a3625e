#include "adaptor/ConnectionDiagnosis.h"

#include <system_error>

#include "adaptor/DeviceTexts.h"
#include "adaptor/usb/UsbInterface.h"

namespace quenvar {
namespace {

// Where the quirk line goes; it takes effect when usbhid is loaded next, at the next boot.
constexpr std::string_view kQuirkFile = "/etc/modprobe.d/quenvar.conf";

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::filesystem::path> SystemUdevRuleFolders() {
  // udev(7): the administrator's, the runtime's, then the system's (/lib on a system whose /usr
  // is not merged).
  return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
          "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

AccessProblem DiagnoseAccess(const DeviceNode& node,
                             const std::vector<std::filesystem::path>& ruleFolders) {
  AccessProblem problem;
  problem.node = node;
  for (const std::filesystem::path& folder : ruleFolders) {
    const std::filesystem::path rule = folder / kUdevRuleFile;
    if (IsFile(rule)) {
      problem.rule = RuleState::NotInEffect;
      problem.ruleFound = rule;
      break;
    }
  }
  return problem;
}

std::vector<std::string> RuleCommands(const AccessProblem& problem) {
  std::vector<std::string> commands;
  if (problem.rule == RuleState::Missing) {
    // The rule's lines hold double quotes only, so single quotes keep them as they are.
    commands.push_back("printf '%s\\n' '" + std::string(kHidrawRuleLine) + "' '" +
                       std::string(kUsbRuleLine) + "' | sudo tee " + std::string(kUdevRuleTarget) +
                       " >/dev/null");
  }
  commands.emplace_back("sudo udevadm control --reload");
  // A change event for every hidraw and USB device: the adaptor's nodes get the rule, the rest
  // are told again what they have.
  commands.emplace_back(
      "sudo udevadm trigger --action=change --settle --subsystem-match=hidraw "
      "--subsystem-match=usb");
  return commands;
}

std::string RuleCommandsText(const AccessProblem& problem) {
  std::string text;
  for (const std::string& command : RuleCommands(problem))
    text += command + '\n';
  return text;
}

std::string_view QuirkLine() {
  return kUsbhidQuirkLine;
}

std::vector<AccessSentence> AccessSentences(const AccessProblem& problem) {
  std::vector<AccessSentence> sentences;
  const bool usb = problem.node.kind == DeviceNodeKind::Usb;
  sentences.push_back({usb ? kUsbNodeDeniedText : kHidrawNodeDeniedText, problem.node.path});
  if (problem.rule == RuleState::Missing)
    sentences.push_back({kRuleMissingText, std::string(kUdevRuleFile)});
  else
    sentences.push_back({kRuleNotInEffectText, problem.ruleFound.string()});
  if (usb)
    sentences.push_back({kQuirkAlternativeText, std::string(QuirkLine())});
  return sentences;
}

std::string AccessAdvice(const AccessProblem& problem) {
  std::string advice =
      problem.rule == RuleState::Missing
          ? "the udev rule " + std::string(kUdevRuleFile) + " is not installed"
          : "the udev rule " + problem.ruleFound.string() + " is there but not yet in effect";
  advice += "; as an administrator run:";
  for (const std::string& command : RuleCommands(problem))
    advice += "\n  " + command;
  advice += "\nthen plug the adaptor in again if it still may not be opened";
  if (problem.node.kind == DeviceNodeKind::Usb) {
    advice += "; or, without libusb, this line in " + std::string(kQuirkFile) +
              " (effective at the next boot):\n  " + std::string(QuirkLine());
  }
  return advice;
}

ConnectionDiagnosis DiagnoseSearch(SearchResult found, const AdaptorLink& link,
                                   const std::vector<std::filesystem::path>& ruleFolders) {
  ConnectionDiagnosis diagnosis;
  switch (found) {
    case SearchResult::Verified:
      break;
    case SearchResult::Unverified:
      diagnosis.problem = ConnectionProblem::Unverified;
      diagnosis.reason = link.LastReportFailure();
      break;
    case SearchResult::InUse:
      diagnosis.problem = ConnectionProblem::InUse;
      diagnosis.reason = link.LastOpenError();
      break;
    case SearchResult::NotFound:
      diagnosis.reason = link.LastOpenError();
      if (link.LastFindDeniedPermission()) {
        diagnosis.problem = ConnectionProblem::NotOurs;
        diagnosis.access = DiagnoseAccess(link.LastDeniedNode(), ruleFolders);
      } else {
        diagnosis.problem =
            diagnosis.reason.empty() ? ConnectionProblem::NoAdaptor : ConnectionProblem::CannotOpen;
      }
      break;
  }
  return diagnosis;
}

std::string DiagnosisText(const ConnectionDiagnosis& diagnosis) {
  std::string headline;
  switch (diagnosis.problem) {
    case ConnectionProblem::None:
      return {};
    case ConnectionProblem::NoAdaptor:
      return "no adaptor found (USB vendor id 0079, product id 1851)";
    case ConnectionProblem::InUse:
    case ConnectionProblem::Unverified: {
      // The window's own message, and the system's words under it, as after a failed transfer.
      std::string text(diagnosis.problem == ConnectionProblem::InUse
                           ? DeviceOutcomeMessage(DeviceOutcome::InUse)
                           : kProductUnknownText);
      if (!diagnosis.reason.empty())
        text += "\n  (" + diagnosis.reason + ")";
      return text;
    }
    case ConnectionProblem::NotOurs:
      headline = "the adaptor is there but may not be opened";
      break;
    case ConnectionProblem::CannotOpen:
      headline = "the adaptor could not be opened";
      break;
  }
  std::string text = headline + ": " + diagnosis.reason;
  // Made here, not with the diagnosis: the poll diagnoses every tick, and says it once.
  if (diagnosis.problem == ConnectionProblem::NotOurs)
    text += " (" + AccessAdvice(diagnosis.access) + ")";
  return text;
}

}  // namespace quenvar
