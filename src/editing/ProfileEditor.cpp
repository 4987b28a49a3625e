#include "editing/ProfileEditor.h"

#include <algorithm>

#include "profile/DefaultProfileSet.h"

namespace quenvar {

ProfileEditor::ProfileEditor(EditorView& view) : m_view(view) {}

void ProfileEditor::Start() {
  m_nTab = 0;
  m_nMode = 0;
  m_set = DefaultProfileSet();
  m_working = DefaultModeBlock(0);
  Commit();
}

void ProfileEditor::Commit() {
  CommitChange(false);
}

void ProfileEditor::CommitChange(bool setReplaced) {
  m_nArmTicks = kArmTicksStopped;
  m_nArmedSlot = kNoSlot;
  AskRedraw();
  // The F1 lock reaches the view at once; everything else shows at the next redraw.
  m_view.SetAssignmentControlsEnabled(m_nTab != 0);
  const bool changed = setReplaced || m_set.Block(m_nMode) != m_working;
  m_set.SetBlock(m_nMode, m_working);
  if (changed)
    m_view.SetChanged(m_set, m_nTab, m_nMode);
}

void ProfileEditor::AskRedraw() {
  m_bRedrawPending = true;
  m_view.WakeTick();
}

bool ProfileEditor::SelectTab(int tab) {
  if (tab < 0 || tab >= kProfileCount)
    return false;
  m_nTab = tab;
  Commit();
  return true;
}

bool ProfileEditor::SelectMode(int mode) {
  if (mode < 0 || mode >= kModeCount)
    return false;
  m_nMode = mode;
  m_working = m_set.Block(m_nMode);
  Commit();
  return true;
}

void ProfileEditor::ReplaceSet(const ProfileSet& set) {
  const bool changed = set != m_set;
  m_set = set;
  m_working = m_set.Block(m_nMode);
  CommitChange(changed);
}

void ProfileEditor::ReplaceWorking(const ModeBlock& block) {
  m_working = block;
  Commit();
}

void ProfileEditor::ReplaceCurrentRecord(ConstProfileRecord record) {
  std::ranges::copy(record.bytes(), m_working.Record(m_nTab).bytes().begin());
  Commit();
}

void ProfileEditor::AssignKey(int slot, Byte code) {
  const ProfileRecord record = m_working.Record(m_nTab);
  for (int other = 0; other < kSlotCount; ++other) {
    if (record.keyCode(other) == code)
      record.setKeyCode(other, kNoKey);
  }
  record.setKeyCode(slot, code);
  Commit();
}

std::optional<EditorMessage> ProfileEditor::ClearProfile() {
  if (m_nTab == 0)
    return kClearF1Refusal;
  const ProfileRecord record = m_working.Record(m_nTab);
  for (int slot = 0; slot < kSlotCount; ++slot)
    record.setSlot(slot, {kNoKey, 0});
  Commit();
  return std::nullopt;
}

void ProfileEditor::RestoreDefaultProfile() {
  ReplaceCurrentRecord(DefaultProfileSet().Record(m_nMode, m_nTab));
}

void ProfileEditor::SetTurbo(int slot, int selection) {
  m_working.Record(m_nTab).setTurbo(slot, static_cast<Byte>(selection & 3));
  Commit();
}

void ProfileEditor::SetStick(int selection) {
  m_working.Record(m_nTab).setRightStick(selection != 0);
  Commit();
}

void ProfileEditor::SetYDirection(int selection) {
  m_working.Record(m_nTab).setInvertY(selection != 0);
  Commit();
}

void ProfileEditor::SetDeadZone(int selection) {
  m_working.Record(m_nTab).setDeadZone(static_cast<Byte>((selection + 1) * 5));
  Commit();
}

void ProfileEditor::SetSensitivity(int selection) {
  m_working.Record(m_nTab).setSensitivity(static_cast<Byte>((selection + 1) & 0x0F));
  Commit();
}

bool ProfileEditor::ArmHoveredSlot() {
  if (m_nHoveredSlot == kNoSlot || m_nArmedSlot != kNoSlot)
    return false;
  m_nArmTicks = 0;
  m_nArmedSlot = m_nHoveredSlot;
  AskRedraw();
  return true;
}

std::uint16_t ProfileEditor::CountArmTick() {
  if (m_nArmTicks != kArmTicksStopped)
    ++m_nArmTicks;
  return m_nArmTicks;
}

bool ProfileEditor::TakeRedrawRequest() {
  const bool pending = m_bRedrawPending;
  m_bRedrawPending = false;
  return pending;
}

}  // namespace quenvar
