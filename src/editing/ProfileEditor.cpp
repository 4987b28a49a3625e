/*
 * Edits work on one mode's block, m_working, and Commit brings the set, the view and the capture
 * state into line with it. Each setter changes the record of m_tab inside that block and then
 * commits. Arming, hovering and tick counting leave the set alone, but a commit ends a running
 * capture.
 */
#include "editing/ProfileEditor.h"

#include <algorithm>

#include "profile/DefaultProfileSet.h"

namespace quenvar {

ProfileEditor::ProfileEditor(EditorView& view) : m_view(view) {}

void ProfileEditor::Start() {
  m_tab = 0;
  m_mode = 0;
  m_set = DefaultProfileSet();
  m_working = DefaultModeBlock(0);
  Commit();
}

void ProfileEditor::Commit() {
  CommitChange(false);
}

void ProfileEditor::CommitChange(bool setReplaced) {
  m_armTicks = kArmTicksStopped;
  m_armedSlot = kNoSlot;
  AskRedraw();
  // The F1 lock reaches the view at once; everything else shows at the next redraw.
  m_view.SetAssignmentControlsEnabled(m_tab != 0);
  // Compared before SetBlock, since afterwards the two blocks are equal and an edit would go
  // unreported.
  const bool changed = setReplaced || m_set.Block(m_mode) != m_working;
  m_set.SetBlock(m_mode, m_working);
  if (changed)
    m_view.SetChanged(m_set, m_tab, m_mode);
}

void ProfileEditor::AskRedraw() {
  m_redrawPending = true;
  m_view.WakeTick();
}

bool ProfileEditor::SelectTab(int tab) {
  if (tab < 0 || tab >= kProfileCount)
    return false;
  // No reload of m_working is needed: the block holds the records of all tabs.
  m_tab = tab;
  Commit();
  return true;
}

bool ProfileEditor::SelectMode(int mode) {
  if (mode < 0 || mode >= kModeCount)
    return false;
  m_mode = mode;
  m_working = m_set.Block(m_mode);
  Commit();
  return true;
}

void ProfileEditor::ReplaceSet(const ProfileSet& set) {
  // Must be worked out before m_set is overwritten; CommitChange then finds the working block
  // equal to the set's copy.
  const bool changed = set != m_set;
  m_set = set;
  m_working = m_set.Block(m_mode);
  CommitChange(changed);
}

void ProfileEditor::ReplaceWorking(const ModeBlock& block) {
  m_working = block;
  Commit();
}

void ProfileEditor::ReplaceCurrentRecord(ConstProfileRecord record) {
  std::ranges::copy(record.bytes(), m_working.Record(m_tab).bytes().begin());
  Commit();
}

void ProfileEditor::AssignKey(int slot, Byte code) {
  const ProfileRecord record = m_working.Record(m_tab);
  for (int other = 0; other < kSlotCount; ++other) {
    if (record.keyCode(other) == code)
      record.setKeyCode(other, kNoKey);
  }
  // Comes after the loop, which also empties `slot` itself if it already held `code`.
  record.setKeyCode(slot, code);
  Commit();
}

std::optional<EditorMessage> ProfileEditor::ClearProfile() {
  if (m_tab == 0)
    return kClearF1Refusal;
  const ProfileRecord record = m_working.Record(m_tab);
  for (int slot = 0; slot < kSlotCount; ++slot)
    record.setSlot(slot, {kNoKey, 0});
  Commit();
  return std::nullopt;
}

void ProfileEditor::RestoreDefaultProfile() {
  ReplaceCurrentRecord(DefaultProfileSet().Record(m_mode, m_tab));
}

void ProfileEditor::SetTurbo(int slot, int selection) {
  m_working.Record(m_tab).setTurbo(slot, static_cast<Byte>(selection & 3));
  Commit();
}

void ProfileEditor::SetStick(int selection) {
  m_working.Record(m_tab).setRightStick(selection != 0);
  Commit();
}

void ProfileEditor::SetYDirection(int selection) {
  m_working.Record(m_tab).setInvertY(selection != 0);
  Commit();
}

void ProfileEditor::SetDeadZone(int selection) {
  // Selections count from 0 in steps of 5: 0 stores 5, 3 stores 20.
  m_working.Record(m_tab).setDeadZone(static_cast<Byte>((selection + 1) * 5));
  Commit();
}

void ProfileEditor::SetSensitivity(int selection) {
  // Selection 0 stores 1 and 14 stores 15, the largest value the mask lets through.
  m_working.Record(m_tab).setSensitivity(static_cast<Byte>((selection + 1) & 0x0F));
  Commit();
}

bool ProfileEditor::ArmHoveredSlot() {
  return ArmSlot(m_hoveredSlot);
}

bool ProfileEditor::ArmSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount || m_armedSlot != kNoSlot)
    return false;
  m_armTicks = 0;
  m_armedSlot = slot;
  AskRedraw();
  return true;
}

std::uint16_t ProfileEditor::CountArmTick() {
  // Without this check the stopped value 0xFFFF would wrap to 0 and look like a slot just armed.
  if (m_armTicks != kArmTicksStopped)
    ++m_armTicks;
  return m_armTicks;
}

bool ProfileEditor::TakeRedrawRequest() {
  const bool pending = m_redrawPending;
  m_redrawPending = false;
  return pending;
}

}  // namespace quenvar
