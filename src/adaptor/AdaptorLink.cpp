#include "adaptor/AdaptorLink.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "profile/Translatable.h"

namespace quenvar {

namespace {

struct OutcomeText {
  DeviceOutcome outcome;
  std::string_view message;
};

constexpr OutcomeText kOutcomeTexts[] = {
    {DeviceOutcome::Success, ""},
    {DeviceOutcome::VersionNotSent, QUENVAR_TR_NOOP("Quenvar", "Device version Read Error!")},
    {DeviceOutcome::ReadNotSent, QUENVAR_TR_NOOP("Quenvar", "Read Profile error!")},
    {DeviceOutcome::ReadReplyMissing, QUENVAR_TR_NOOP("Quenvar", "Read Profile error!")},
    {DeviceOutcome::EraseNotSent, QUENVAR_TR_NOOP("Quenvar", "Device Rom Erase error!")},
    {DeviceOutcome::DataNotSent, QUENVAR_TR_NOOP("Quenvar", "Device Rom Update error!")},
    {DeviceOutcome::WriteNotSent, QUENVAR_TR_NOOP("Quenvar", "Device Rom Write error!")},
    {DeviceOutcome::ChecksumNotSent, QUENVAR_TR_NOOP("Quenvar", "Device Checksum Read error!")},
    {DeviceOutcome::VerifyFailed, QUENVAR_TR_NOOP("Quenvar", "Verify error!")},
    {DeviceOutcome::InUse, QUENVAR_TR_NOOP("Quenvar", "Quenvarは他のプログラムが使用中です。")},
    {DeviceOutcome::Cancelled, QUENVAR_TR_NOOP("Quenvar", "キャンセルしました。")},
    {DeviceOutcome::StillBusy, QUENVAR_TR_NOOP("Quenvar", "Verify error!")},
};

// Every outcome from Success to StillBusy (the last) has exactly one row.
constexpr bool EachOutcomeHasOneText() {
  constexpr int kOutcomeCount = static_cast<int>(DeviceOutcome::StillBusy) + 1;
  for (int value = 0; value < kOutcomeCount; ++value) {
    int rows = 0;
    for (const OutcomeText& row : kOutcomeTexts)
      rows += static_cast<int>(row.outcome) == value ? 1 : 0;
    if (rows != 1)
      return false;
  }
  return std::size(kOutcomeTexts) == static_cast<std::size_t>(kOutcomeCount);
}
static_assert(EachOutcomeHasOneText());

struct ModeAddress {
  int mode;
  std::uint32_t address;
};

// Mode 0's block lies 2048 bytes below mode 1's; modes 1..3 follow each other.
constexpr ModeAddress kModeAddresses[] = {
    {0, 0x08007800},
    {1, 0x08008000},
    {2, 0x08008400},
    {3, 0x08008800},
};
static_assert(std::size(kModeAddresses) == kModeCount);

}  // namespace

std::string_view DeviceOutcomeMessage(DeviceOutcome outcome) {
  for (const OutcomeText& row : kOutcomeTexts) {
    if (row.outcome == outcome)
      return row.message;
  }
  return {};
}

void PutCommandFrame(OutReportBytes& report, AdaptorCommand code) {
  const auto value = static_cast<Byte>(code);
  report[kFrameStartByte] = kFrameStart;
  report[kCommandCodeByte] = value;
  report[kFrameMarkByte] = kFrameMark;
  report[kComplementByte] = static_cast<Byte>(0xFF - value);
}

bool IsAdaptorVersion(const InReportBytes& reply) {
  return reply[kVersionLowByte] == kVersionLow && reply[kVersionHighByte] == kVersionHigh;
}

AdaptorLink::AdaptorLink(HidTransport& transport, Clock& clock)
    : m_transport(transport), m_clock(clock) {
  m_transport.UseHostClock(m_clock);
}

SearchResult AdaptorLink::FindAdaptor(std::chrono::milliseconds lockWait) {
  if (m_deviceOpen)
    return m_held;
  m_lastOpenError.clear();
  m_lastFindDenied = false;
  m_adaptorUser.clear();
  const auto until = m_clock.Now() + lockWait;
  bool inUse = false;
  std::string inUseError;
  std::optional<std::string> firstOpened;
  std::string lastOpened;
  std::string firstError;
  bool listedButGone = false;  // a listed node failed to open, but not for want of permission
  for (int pass = 0;; ++pass) {
    for (const std::string& path : m_transport.ListAdaptors()) {
      // Opening closes the interface tried before, if any.
      m_deviceOpen = OpenBefore(path, until);
      if (!m_deviceOpen) {
        if (m_transport.LastOpenInUse()) {
          inUse = true;
          inUseError = m_transport.LastOpenError();
          continue;
        }
        // Passed over; keep the reason in case no other interface opens. A denial is kept in
        // preference to a later, vaguer failure, since it is the one the user can put right.
        if (!m_lastFindDenied) {
          m_lastOpenError = m_transport.LastOpenError();
          m_lastFindDenied = m_transport.LastOpenDeniedPermission();
          m_lastDeniedNode = m_transport.LastDeniedNode();
        }
        listedButGone = listedButGone || !m_transport.LastOpenDeniedPermission();
        continue;
      }
      // Nothing goes to an interface another program is talking to, not even the version request.
      if (!LockBefore(until)) {
        inUse = true;
        inUseError = m_inUseReason;
        m_transport.Close();
        m_deviceOpen = false;
        continue;
      }
      if (!firstOpened)
        firstOpened = path;
      lastOpened = path;
      if (m_endDataPhaseFirst) {
        for (std::size_t k = 0; k < kDataReports; ++k)
          SendCommand(AdaptorCommand::KeepAlive);
      }
      const bool verified = CheckVersion();
      if (m_holds == 0)
        m_transport.Unlock();
      else
        m_locked = true;  // the hold that is running lets go of it
      if (verified) {
        m_lastOpenError.clear();
        m_lastFindDenied = false;
        m_held = SearchResult::Verified;
        m_heldPath = path;
        return m_held;
      }
      // Not the adaptor's own interface, or an adaptor that answers wrongly: try the next one.
    }
    if (firstOpened || inUse || m_lastFindDenied ||
        !ListAgain(pass, listedButGone, lockWait, until))
      break;
    // Told again if the next listing fails the same way; kept if it lists nothing.
    if (!m_lastOpenError.empty())
      firstError = std::exchange(m_lastOpenError, std::string());
  }
  if (m_lastOpenError.empty() && !firstOpened && !inUse)
    m_lastOpenError = firstError;
  if (!firstOpened) {
    if (!inUse)
      return SearchResult::NotFound;
    m_lastOpenError = inUseError;
    m_lastFindDenied = false;
    return SearchResult::InUse;
  }
  // None answered right: the first that opened is held, as an unknown device, until it is
  // lost. It is opened again only when others were opened after it, so a lone interface sees
  // exactly one open and one version request per search.
  if (!m_deviceOpen || lastOpened != *firstOpened)
    m_deviceOpen = m_transport.Open(*firstOpened);
  if (!m_deviceOpen)
    return SearchResult::NotFound;
  m_lastOpenError.clear();
  m_lastFindDenied = false;
  m_held = SearchResult::Unverified;
  m_heldPath = *firstOpened;
  return m_held;
}

bool AdaptorLink::ListAgain(int pass, bool listedButGone, std::chrono::milliseconds lockWait,
                            std::chrono::milliseconds until) {
  // A node listed can be gone when it is opened, or none listed at all, while another program
  // takes the interface from the kernel's driver or gives it back (the hidraw nodes and the
  // interfaces without them are listed one after the other; usbhid takes tens of milliseconds to
  // bind again). An operation lists once more then, and, once a listed node has failed to open
  // so, goes on listing as it waits for a lock, until its wait is over: the other program's hold
  // ends with the interface back, or found as that program holds it. With nothing listed at all
  // it does not wait: no adaptor is plugged in. The poll never lists again.
  if (lockWait == kNoLockWait)
    return false;
  if (pass == 0)
    return true;
  if (!listedButGone || m_clock.Now() >= until)
    return false;
  m_clock.SleepFor(std::min(kAdaptorLockRetry, until - m_clock.Now()));
  return true;
}

bool AdaptorLink::OpenBefore(const std::string& path, std::chrono::milliseconds until) {
  for (;;) {
    if (m_transport.Open(path))
      return true;
    if (!m_transport.LastOpenInUse() || m_clock.Now() >= until) {
      if (m_transport.LastOpenInUse())
        m_adaptorUser = m_transport.LockHolder();
      return false;
    }
    m_clock.SleepFor(std::min(kAdaptorLockRetry, until - m_clock.Now()));
  }
}

bool AdaptorLink::LockBefore(std::chrono::milliseconds until) {
  for (;;) {
    if (m_transport.TryLock())
      return true;
    if (m_clock.Now() >= until)
      break;
    m_clock.SleepFor(std::min(kAdaptorLockRetry, until - m_clock.Now()));
  }
  m_adaptorUser = m_transport.LockHolder();
  m_inUseReason = InUseText(m_adaptorUser);
  return false;
}

bool AdaptorLink::TakeAdaptor(std::chrono::milliseconds wait) {
  if (m_holds++ > 0)
    return m_holdTaken;
  m_adaptorUser.clear();
  m_inUseReason.clear();
  m_locked = m_deviceOpen && LockBefore(m_clock.Now() + wait);
  m_holdTaken = !m_deviceOpen || m_locked;
  return m_holdTaken;
}

void AdaptorLink::LetGoAdaptor() {
  if (m_holds == 0 || --m_holds > 0)
    return;
  if (m_locked && m_deviceOpen)
    m_transport.Unlock();
  m_locked = false;
  m_holdTaken = true;
}

bool AdaptorLink::ArmDeadline(std::chrono::milliseconds limit) {
  if (m_deadline)
    return false;
  m_deadline = m_clock.Now() + limit;
  return true;
}

bool AdaptorLink::WithinDeadline() {
  if (!m_deadline || *m_deadline - m_clock.Now() >= kLongestReport)
    return true;
  m_reportFailure = "not sent: the operation would run past its " +
                    std::to_string(kOperationTimeLimit.count() / 1000) + " s bound";
  return false;
}

bool AdaptorLink::ListenerLetsGo() {
  m_cancelled = m_listener != nullptr && !m_listener->BeforeReport();
  if (m_cancelled)
    m_reportFailure = "stopped by the user";
  return !m_cancelled;
}

bool AdaptorLink::SendReport() {
  m_outReport[kReportIdByte] = kReportId;
  m_reportFailure.clear();
  m_cancelled = false;
  if (!m_deviceOpen) {
    m_reportFailure = "no adaptor held";
    return false;
  }
  if (!WithinDeadline() || !ListenerLetsGo())
    return false;
  if (m_transport.SendOutputReport(m_outReport))
    return true;
  m_reportFailure = m_transport.LastFailure();
  return false;
}

bool AdaptorLink::FetchReport() {
  m_inReport[kReportIdByte] = kReportId;
  m_reportFailure.clear();
  m_cancelled = false;
  if (!m_deviceOpen) {
    m_reportFailure = "no adaptor held";
    return false;
  }
  if (!WithinDeadline() || !ListenerLetsGo())
    return false;
  if (m_transport.GetInputReport(m_inReport))
    return true;
  m_reportFailure = m_transport.LastFailure();
  return false;
}

void AdaptorLink::CloseAdaptor() {
  if (m_deviceOpen)
    m_transport.Close();  // closing lets go of the lock as well
  m_deviceOpen = false;
  m_locked = false;
  m_heldPath.clear();
}

bool AdaptorLink::SendCommand(AdaptorCommand code) {
  PutCommandFrame(m_outReport, code);
  return SendReport();
}

bool AdaptorLink::CheckVersion() {
  if (!SendCommand(AdaptorCommand::Version))
    return false;
  if (!FetchReport())
    return false;
  return IsAdaptorVersion(m_inReport);
}

bool AdaptorLink::SendKeepAlive() {
  const auto start = m_clock.Now();
  const bool sent = SendCommand(AdaptorCommand::KeepAlive);
  return sent && m_clock.Now() - start <= kKeepAliveTimeLimit;
}

DeviceResult AdaptorLink::ReadModeBlock(int mode, ModeBlock& block) {
  const AdaptorHold hold(*this);
  if (!hold.Taken())
    return hold.InUse();
  const OperationDeadline deadline(*this);
  // The version command only wakes the adaptor up; its reply is not fetched.
  if (!SendCommand(AdaptorCommand::Version))
    return Failed(DeviceOutcome::VersionNotSent);

  // Pieces land in a scratch block so that a read that breaks off leaves `block` untouched.
  ModeBlock scratch;
  std::uint32_t address = ModeFlashAddress(mode);
  for (std::size_t piece = 0; piece < kReadPieces; ++piece) {
    PutParameterAddress(address);
    if (!SendCommand(AdaptorCommand::Read))
      return Failed(DeviceOutcome::ReadNotSent);
    // The reply is taken as it comes; the adaptor does not repeat the address in it.
    if (!FetchReport())
      return Failed(DeviceOutcome::ReadReplyMissing);
    for (std::size_t i = 0; i < kReadPieceSize; ++i) {
      scratch.bytes[piece * kReadPieceSize + i] = m_inReport[kReadReplyByte + i];
    }
    address += kReadPieceSize;
  }
  block = scratch;
  return {};
}

DeviceResult AdaptorLink::WriteModeBlock(int mode, int tab, const ModeBlock& block) {
  const AdaptorHold hold(*this);
  if (!hold.Taken())
    return hold.InUse();
  const OperationDeadline deadline(*this);
  if (!SendCommand(AdaptorCommand::Version))
    return Failed(DeviceOutcome::VersionNotSent);
  if (!SendCommand(AdaptorCommand::Erase))
    return Failed(DeviceOutcome::EraseNotSent);
  {
    // Cut off among the data reports, the adaptor would take the next program's commands as
    // data: a signal that comes from here to the write command is honoured after it.
    struct TerminationHeldOff {
      HidTransport& transport;
      explicit TerminationHeldOff(HidTransport& t) : transport(t) {
        transport.HoldOffTermination(true);
      }
      ~TerminationHeldOff() { transport.HoldOffTermination(false); }
    } const heldOff(m_transport);

    // After the erase the adaptor takes the next 128 reports as data whatever they hold, so a
    // block whose bytes look like a command frame still goes out as it is.
    for (std::size_t k = 0; k < kDataReports; ++k) {
      for (std::size_t i = 0; i < kDataSize; ++i) {
        m_outReport[kDataByte + i] = block.bytes[k * kDataSize + i];
      }
      if (!SendReport())
        return Failed(DeviceOutcome::DataNotSent);
    }

    PutParameterAddress(ModeFlashAddress(mode));
    if (!SendCommand(AdaptorCommand::Write))
      return Failed(DeviceOutcome::WriteNotSent);
  }

  // The adaptor answers busy until its flash write is done. A reply that does not come leaves
  // the busy byte as it was, so that pass counts as busy; hence the byte starts out set.
  m_inReport[kBusyByte] = 1;
  const auto writeSent = m_clock.Now();
  int pass = 0;
  for (; pass < kMaxBusyPolls; ++pass) {
    // Measured before the wait, so that no pass starts after the limit; the last one may end
    // up to one wait and two transfers after it.
    if (m_clock.Now() - writeSent >= kBusyPollTimeLimit)
      break;
    m_clock.SleepFor(kBusyPollInterval);
    // Only byte 5 is written: bytes 6..8 still carry bytes 1..3 of the write address.
    m_outReport[kParameterByte] = static_cast<Byte>(tab);
    if (!SendCommand(AdaptorCommand::Checksum))
      return Failed(DeviceOutcome::ChecksumNotSent);
    FetchReport();
    if (m_inReport[kBusyByte] != 0)
      continue;

    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kParameterSize; ++i) {
      sum |= static_cast<std::uint32_t>(m_inReport[kChecksumReplyByte + i]) << (8 * i);
    }
    if (sum == BlockChecksum(block))
      return {};
    return {DeviceOutcome::VerifyFailed, "the adaptor's sum " + std::to_string(sum) +
                                             " differs from the block's " +
                                             std::to_string(BlockChecksum(block))};
  }
  return {DeviceOutcome::StillBusy,
          "still busy after " + std::to_string(pass) + " checksum passes in " +
              std::to_string((m_clock.Now() - writeSent).count()) + " ms"};
}

std::uint32_t AdaptorLink::BlockChecksum(const ModeBlock& block) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kRecordsSize; ++i)
    sum += block.bytes[i];
  return sum;
}

std::uint32_t AdaptorLink::ModeFlashAddress(int mode) {
  for (const ModeAddress& row : kModeAddresses) {
    if (row.mode == mode)
      return row.address;
  }
  return kModeAddresses[0].address;
}

void AdaptorLink::PutParameterAddress(std::uint32_t address) {
  for (std::size_t i = 0; i < kParameterSize; ++i) {
    m_outReport[kParameterByte + i] = static_cast<Byte>(address >> (8 * i));
  }
}

}  // namespace quenvar
