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
  m_nArmTicks = kArmTicksStopped;
  m_nArmedSlot = kNoSlot;
  m_bRedrawPending = true;
  // The F1 lock reaches the view at once; everything else shows at the next redraw.
  m_view.SetAssignmentControlsEnabled(m_nTab != 0);
  m_set.SetBlock(m_nMode, m_working);
}

void ProfileEditor::SelectTab(int tab) {
  m_nTab = tab;
  Commit();
}

void ProfileEditor::SelectMode(int mode) {
  m_nMode = mode;
  ReloadWorking();
  Commit();
}

void ProfileEditor::ReloadWorking() {
  m_working = m_set.Block(m_nMode);
}

void ProfileEditor::ClearProfile() {
  if (m_nTab == 0) {
    m_view.ShowMessage(kClearF1Text, kClearF1Caption);
    return;
  }
  const ProfileRecord record = CurrentRecord();
  for (int slot = 0; slot < kSlotCount; ++slot)
    record.setSlot(slot, {kNoKey, 0});
  Commit();
}

void ProfileEditor::RestoreDefaultProfile() {
  const ConstProfileRecord factory = DefaultProfileSet().Record(m_nMode, m_nTab);
  std::ranges::copy(factory.bytes(), CurrentRecord().bytes().begin());
  Commit();
}

void ProfileEditor::SetTurbo(int slot, int selection) {
  CurrentRecord().setTurbo(slot, static_cast<Byte>(selection & 3));
  Commit();
}

void ProfileEditor::SetStick(int selection) {
  CurrentRecord().setRightStick(selection != 0);
  Commit();
}

void ProfileEditor::SetYDirection(int selection) {
  CurrentRecord().setInvertY(selection != 0);
  Commit();
}

void ProfileEditor::SetDeadZone(int selection) {
  CurrentRecord().setDeadZone(static_cast<Byte>((selection + 1) * 5));
  Commit();
}

void ProfileEditor::SetSensitivity(int selection) {
  CurrentRecord().setSensitivity(static_cast<Byte>((selection + 1) & 0x0F));
  Commit();
}

}  // namespace quenvar
