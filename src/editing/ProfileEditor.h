// The model behind the mapping page: which profile and mode are edited, the whole set, a working
// copy of the current mode's block, and the state of the key capture.
//
// The state is private. Every change of the set goes through one of the methods below, and each
// ends in Commit, which copies the working block back into the set; so the set holds every edit
// whenever no operation is running, and every change of the set passes Commit, which tells the
// view (EditorView::SetChanged).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "editing/EditorView.h"
#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

inline constexpr std::uint16_t kArmTicksStopped = 0xFFFF;

// A message the window shows once the handling that produced it has returned: the editor and the
// capture never wait on a box of their own. Texts are UTF-8.
struct EditorMessage {
  std::string_view text;
  std::string_view caption;
  friend bool operator==(const EditorMessage&, const EditorMessage&) = default;
};

// Clear refuses profile F1, whose key assignments are locked.
inline constexpr std::string_view kClearF1Text =
    QUENVAR_TR_NOOP("Quenvar", "F1 Mode can't be cleared to black");
inline constexpr std::string_view kClearF1Caption = QUENVAR_TR_NOOP("Caption", "ERROR");
inline constexpr EditorMessage kClearF1Refusal{kClearF1Text, kClearF1Caption};

class ProfileEditor {
 public:
  // The view must outlive the editor. The editor starts empty; Start loads the factory set.
  explicit ProfileEditor(EditorView& view);

  // The start order of the page: tab and mode 0, the factory set, its block 0 as the working
  // block, then Commit (which applies the F1 lock and asks for a redraw).
  void Start();

  // Cancels the capture, asks for a redraw, applies the F1 lock, copies m_working into the set.
  void Commit();
  // Tab 0 (F1) .. 11 (F12) and mode 0..3; an index outside those is refused: false, and nothing
  // changes (not even a commit).
  bool SelectTab(int tab);
  bool SelectMode(int mode);

  // Changes of the set; each ends in Commit.
  // The whole set, e.g. a loaded file; the working block becomes its block for m_mode.
  void ReplaceSet(const ProfileSet& set);
  // The current mode's whole block, e.g. read from the adaptor or the factory block.
  void ReplaceWorking(const ModeBlock& block);
  // The current record's 76 bytes.
  void ReplaceCurrentRecord(ConstProfileRecord record);
  // Puts `code` into `slot` of the current record and takes it out of the record's other slots;
  // other profiles and modes keep it.
  void AssignKey(int slot, Byte code);
  // Empties every slot of the current record. Refused on F1: the refusal to show, nothing changed.
  [[nodiscard]] std::optional<EditorMessage> ClearProfile();
  void RestoreDefaultProfile();
  void SetTurbo(int slot, int selection);
  void SetStick(int selection);
  void SetYDirection(int selection);
  void SetDeadZone(int selection);
  void SetSensitivity(int selection);

  // The capture's state. None of these touches the set.
  // The slot whose button is under the cursor, or kNoSlot.
  void HoverSlot(int slot) { m_hoveredSlot = slot; }
  // Arms the hovered slot: its tick count starts at 0 and a redraw is asked for. False, and
  // nothing changes, when no slot is hovered or one is armed already.
  bool ArmHoveredSlot();
  // The same for `slot`, whose button has the keyboard focus. False, and nothing changes, when
  // `slot` is no slot or one is armed already.
  bool ArmSlot(int slot);
  // One page tick while armed: the new count (kArmTicksStopped while nothing is armed).
  std::uint16_t CountArmTick();
  // True once per redraw asked for: the page redraws and the request is gone.
  bool TakeRedrawRequest();

  int Tab() const { return m_tab; }
  int Mode() const { return m_mode; }
  const ModeBlock& Working() const { return m_working; }
  const ProfileSet& Set() const { return m_set; }
  ConstProfileRecord CurrentRecord() const { return m_working.Record(m_tab); }
  bool RedrawPending() const { return m_redrawPending; }
  std::uint16_t ArmTicks() const { return m_armTicks; }
  int HoveredSlot() const { return m_hoveredSlot; }
  int ArmedSlot() const { return m_armedSlot; }
  // The page tick is needed while a slot is armed or a redraw is pending; otherwise it may sleep.
  bool NeedsTicks() const { return m_redrawPending || m_armedSlot != kNoSlot; }
  EditorView& View() const { return m_view; }

 private:
  // Commit, telling the view of a changed set when `setReplaced` or the working block differs
  // from the set's copy.
  void CommitChange(bool setReplaced);
  void AskRedraw();

  EditorView& m_view;
  int m_tab = 0;                                // 0 = F1 .. 11 = F12
  int m_mode = 0;                               // 0..3
  ModeBlock m_working{};                        // the current mode's block, edited in place
  ProfileSet m_set{};                           // all four blocks
  bool m_redrawPending = false;                 // the page redraws at its next tick
  std::uint16_t m_armTicks = kArmTicksStopped;  // page ticks since arming; 0xFFFF stopped
  int m_hoveredSlot = kNoSlot;                  // slot whose button is under the cursor
  int m_armedSlot = kNoSlot;                    // slot waiting for a key
};

}  // namespace quenvar
