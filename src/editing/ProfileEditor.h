// The model behind the mapping page: which profile and mode are edited, the whole set, a working
// copy of the current mode's block, and the state of the key capture.
//
// Every edit lands in m_working and ends in Commit, which copies the working block back into the
// set; so the set holds every edit whenever no operation is running.
#pragma once

#include <cstdint>

#include "editing/EditorView.h"
#include "profile/ProfileSet.h"

namespace quenvar {

inline constexpr int kNoSlot = -1;
inline constexpr std::uint16_t kArmTicksStopped = 0xFFFF;

// Clear refuses profile F1, whose key assignments are locked.
inline constexpr std::string_view kClearF1Text = "F1 Mode can't be cleared to black";
inline constexpr std::string_view kClearF1Caption = "ERROR";

class ProfileEditor {
 public:
  // The view must outlive the editor. The editor starts empty; Start loads the factory set.
  explicit ProfileEditor(EditorView& view);

  // The start order of the page: tab and mode 0, the factory set, its block 0 as the working
  // block, then Commit (which applies the F1 lock and asks for a redraw).
  void Start();

  // Cancels the capture, asks for a redraw, applies the F1 lock, copies m_working into the set.
  void Commit();
  void SelectTab(int tab);
  void SelectMode(int mode);
  // m_working <- the set's block for m_nMode; no commit of its own.
  void ReloadWorking();
  void ClearProfile();
  void RestoreDefaultProfile();
  void SetTurbo(int slot, int selection);
  void SetStick(int selection);
  void SetYDirection(int selection);
  void SetDeadZone(int selection);
  void SetSensitivity(int selection);

  ProfileRecord CurrentRecord() { return m_working.Record(m_nTab); }
  ConstProfileRecord CurrentRecord() const { return m_working.Record(m_nTab); }
  EditorView& View() const { return m_view; }

  // Read by the page, the file flows, the capture and the device operations; m_working and m_set
  // are also written by the file load, the capture and the device operations, which then Commit.
  int m_nTab = 0;                                // 0 = F1 .. 11 = F12
  int m_nMode = 0;                               // 0..3
  ModeBlock m_working{};                         // the current mode's block, edited in place
  ProfileSet m_set{};                            // all four blocks
  bool m_bRedrawPending = false;                 // the page redraws at its next tick
  std::uint16_t m_nArmTicks = kArmTicksStopped;  // page ticks since arming; 0xFFFF stopped
  int m_nHoveredSlot = kNoSlot;                  // slot whose button is under the cursor
  int m_nArmedSlot = kNoSlot;                    // slot waiting for a key

 private:
  EditorView& m_view;
};

}  // namespace quenvar
