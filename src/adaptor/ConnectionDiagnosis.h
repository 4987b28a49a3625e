// Why a search holds no adaptor, or holds one that did not answer, and what the user can do about
// it: made here once, from what the search found, for the window (its access bar), the command
// line's message and the probe's report of an interface that would not open. The words of a
// node that may not be opened (which node, where the udev rule stands, the commands that put it
// right, usbhid's quirk) are made here alone, so the window and the probe cannot disagree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/HidTransport.h"
#include "profile/Translatable.h"

namespace quenvar {

enum class ConnectionProblem {
  None,        // the adaptor is held and answered the version request
  NoAdaptor,   // none is listed
  InUse,       // another program held every adaptor that opened
  NotOurs,     // listed, but its device node is not ours to open: the udev rule is missing
  CannotOpen,  // listed, but it would not open for another reason (busy, gone)
  Unverified,  // held, but it did not answer the version request as the adaptor does
};

// The udev rule's file, as the package ships it and as the commands install it.
inline constexpr std::string_view kUdevRuleFile = "70-quenvar.rules";
// Where the commands and the helper put the rule: udev's folder for the administrator's rules.
inline constexpr std::string_view kUdevRuleTarget = "/etc/udev/rules.d/70-quenvar.rules";
// The rule's two lines, exactly as packaging/70-quenvar.rules holds them (a test compares).
inline constexpr std::string_view kHidrawRuleLine =
    R"(KERNEL=="hidraw*", ATTRS{idVendor}=="0079", ATTRS{idProduct}=="1851", TAG+="uaccess")";
inline constexpr std::string_view kUsbRuleLine =
    R"(SUBSYSTEM=="usb", ATTR{idVendor}=="0079", ATTR{idProduct}=="1851", TAG+="uaccess")";

// The folders udev reads rules from, the administrator's first; a rule of the same name in an
// earlier one hides the later ones.
std::vector<std::filesystem::path> SystemUdevRuleFolders();

enum class RuleState {
  Missing,      // in none of udev's folders
  NotInEffect,  // in one of them, but the node was refused: udev has not applied it yet
};

// A node that may not be opened, and what stands between the user and it.
struct AccessProblem {
  DeviceNode node;  // which node was refused; its path may be empty
  RuleState rule = RuleState::Missing;
  std::filesystem::path ruleFound;  // the rule's file, while NotInEffect

  bool operator==(const AccessProblem&) const = default;
};

// Where the rule stands for a node that was refused, looked up in `ruleFolders`.
AccessProblem DiagnoseAccess(const DeviceNode& node,
                             const std::vector<std::filesystem::path>& ruleFolders);

// The commands that put it right, one shell line each, as an administrator runs them: the rule
// written into /etc/udev/rules.d when it is missing, udev told to read its rules again, and the
// adaptor's nodes given them. The same for the window's Copy button and the command line.
std::vector<std::string> RuleCommands(const AccessProblem& problem);
// The commands as one text, a line each.
std::string RuleCommandsText(const AccessProblem& problem);
// usbhid's quirk line for /etc/modprobe.d: the other way for a USB node (no libusb needed then).
std::string_view QuirkLine();

// The window's words for a problem (translated by the window). Each is one sentence; %1 as said.
// %1 the hidraw node ("/dev/hidraw3").
inline constexpr std::string_view kHidrawNodeDeniedText = QUENVAR_TR_NOOP(
    "Quenvar", "Quenvarが接続されていますが、hidrawノード %1 を開く権限がありません。");
// %1 the USB device node ("/dev/bus/usb/003/002").
inline constexpr std::string_view kUsbNodeDeniedText = QUENVAR_TR_NOOP(
    "Quenvar",
    "Quenvarが接続されていますが、USBデバイスノード %1 "
    "を開く権限がありません（このインターフェースの出力レポートはlibusbで送ります）。");
// %1 the rule's file name.
inline constexpr std::string_view kRuleMissingText =
    QUENVAR_TR_NOOP("Quenvar", "udevルール %1 がインストールされていません。");
// %1 where the rule's file is.
inline constexpr std::string_view kRuleNotInEffectText =
    QUENVAR_TR_NOOP("Quenvar", "udevルール %1 はありますが、まだ有効になっていません。");
// For a USB node only. %1 the quirk line.
inline constexpr std::string_view kQuirkAlternativeText = QUENVAR_TR_NOOP(
    "Quenvar",
    "または、/etc/modprobe.d/quenvar.conf に %1 "
    "と書くと、usbhidが出力レポートを送るのでlibusbは要りません（次の起動から有効）。");

// A problem's sentences, untranslated, with what goes into each %1.
struct AccessSentence {
  std::string_view text;
  std::string arg;
};
std::vector<AccessSentence> AccessSentences(const AccessProblem& problem);

struct ConnectionDiagnosis {
  ConnectionProblem problem = ConnectionProblem::None;
  // In the system's words: why the open failed or who holds the adaptor, or why the version
  // request went unanswered. May be empty.
  std::string reason;
  // While NotOurs: the node and the rule (AccessAdvice says what to do about them).
  AccessProblem access;

  bool ok() const { return problem == ConnectionProblem::None; }
};

// What the link's last search found, as `found` says it (FindAdaptor's result), the rule looked
// up in `ruleFolders`.
ConnectionDiagnosis DiagnoseSearch(
    SearchResult found, const AdaptorLink& link,
    const std::vector<std::filesystem::path>& ruleFolders = SystemUdevRuleFolders());

// The command line's advice for a node that was refused: where the rule stands and the commands,
// and usbhid's quirk for a USB node.
std::string AccessAdvice(const AccessProblem& problem);

// The command line's message for a problem: for an adaptor that would not open, the reason and
// the advice in brackets after it ("the adaptor is there but may not be opened: Permission denied
// (the udev rule 70-quenvar.rules is not installed; ...)"); for one in use or unverified, the
// window's message with the reason on an indented line under it. Empty for ok().
std::string DiagnosisText(const ConnectionDiagnosis& diagnosis);

}  // namespace quenvar
