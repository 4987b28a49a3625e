// What the window, the command line and the probe tell about an adaptor that cannot be used:
// one diagnosis of the search, with the udev advice only where the system's words lack it.
#include "adaptor/ConnectionDiagnosis.h"

#include <gtest/gtest.h>

#include <string>

#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"

namespace quenvar {
namespace {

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
       "the adaptor is there but may not be opened: Permission denied (install the udev rule "
       "70-quenvar.rules, then plug the adaptor in again)"},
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
    const ConnectionDiagnosis diagnosis = DiagnoseSearch(link.FindAdaptor(), link);
    EXPECT_EQ(diagnosis.problem, c.problem);
    EXPECT_EQ(diagnosis.ok(), c.problem == ConnectionProblem::None);
    EXPECT_EQ(DiagnosisText(diagnosis), c.text);
  }
}

// The udev advice goes with a denied open whose reason does not say what to do; a USB node's
// reason names its own udev line, in the rule's file, and usbhid's quirk.
TEST(ConnectionDiagnosis, TheUdevAdviceOnlyWhereTheReasonLacksIt) {
  struct Case {
    const char* reason;
    bool denied;
    bool advised;
  };
  const Case kCases[] = {
      {"Permission denied", true, true},
      {"the USB device node could not be opened (LIBUSB_ERROR_ACCESS): ... (the line is in "
       "70-quenvar.rules; reload udev ...) or have usbhid send them so ...",
       true, false},
      {"Device or resource busy", false, false},
      {"", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reason);
    const std::string advice = AccessAdvice(c.reason, c.denied);
    EXPECT_EQ(!advice.empty(), c.advised) << advice;
    if (c.advised) {
      EXPECT_EQ(advice, "install the udev rule 70-quenvar.rules, then plug the adaptor in again");
    }
  }
}

}  // namespace
}  // namespace quenvar
