// The texts that the poll and the device operations show: the product name box, the results of
// Read, Write and Reset, and the guarded write's failures (an adaptor that may not be opened is
// told by ConnectionDiagnosis.h). The window, the command-line tool and the tests take them from
// here; a failure of a single transfer has its own text beside its outcome (DeviceOutcomeMessage).
//
// A message that names a path or a headline is one text with %1, %2 ... where they go, filled in
// by DeviceMessage below, so that a translator sees each message whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/Translatable.h"

namespace quenvar {

// Product name box texts. "Unknow Device !" reads the same in every language: it is what people
// quote and search for when the adaptor does not answer as expected.
inline constexpr std::string_view kProductConnectedText = "Quenvar";
inline constexpr std::string_view kProductUnknownText = "Unknow Device !";
inline constexpr std::string_view kProductNoneText = "";

// Result messages and their captions.
inline constexpr std::string_view kReadDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvar内の設定を読み込みました。");
inline constexpr std::string_view kReadDoneCaption = QUENVAR_TR_NOOP("Caption", "読み込み");
inline constexpr std::string_view kWriteDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvarに設定を保存しました。");
inline constexpr std::string_view kWriteDoneCaption = QUENVAR_TR_NOOP("Caption", "保存");
inline constexpr std::string_view kResetDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvar内の設定をリセットしました。");
inline constexpr std::string_view kResetDoneCaption = QUENVAR_TR_NOOP("Caption", "リセット");
inline constexpr std::string_view kDeviceErrorCaption = QUENVAR_TR_NOOP("Caption", "Error");
// A Write or Reset whose backup read found the block in place: nothing was written. %1 is the
// operation's own success message.
inline constexpr std::string_view kAlreadyHeldText =
    QUENVAR_TR_NOOP("Quenvar", "内容は同じです\n%1");

// The guarded write's failures. %1 is the failing transfer's message (DeviceOutcomeMessage),
// the backup's path is the next placeholder, and the last one says how to put it back
// (kRestoreHintText in the window; the command line names its own command).
// The backup read failed: nothing was written.
inline constexpr std::string_view kBackupReadFailedText =
    QUENVAR_TR_NOOP("Quenvar", "%1\nQuenvarの内容は書き換えずにそのままにしました。");
// The backup file could not be written (the reason goes into the details): nothing was written.
inline constexpr std::string_view kBackupNotKeptText =
    QUENVAR_TR_NOOP("Quenvar",
                    "書き込む前のバックアップを保存できませんでした。\n"
                    "Quenvarの内容は書き換えずにそのままにしました。");
// The write broke off before its checksum step.
inline constexpr std::string_view kWriteFailedText =
    QUENVAR_TR_NOOP("Quenvar",
                    "%1\n\n"
                    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%2\n%3");
// The checksum step failed, and the read-back after it found the new block in place, found it
// not in place, or did not come.
inline constexpr std::string_view kChecksumFailedInPlaceText =
    QUENVAR_TR_NOOP("Quenvar",
                    "%1\n読み出して照合したところ、新しい設定はQuenvarに書き込まれています。\n\n"
                    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%2\n%3");
inline constexpr std::string_view kChecksumFailedNotInPlaceText =
    QUENVAR_TR_NOOP("Quenvar",
                    "%1\n読み出して照合したところ、新しい設定はQuenvarに書き込まれていません。\n\n"
                    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%2\n%3");
inline constexpr std::string_view kChecksumFailedUncheckedText =
    QUENVAR_TR_NOOP("Quenvar",
                    "%1\n書き込んだ内容を読み出して照合できませんでした。\n\n"
                    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%2\n%3");
// Written and checksummed, but the block read back differs or did not come.
inline constexpr std::string_view kReadBackMismatchText =
    QUENVAR_TR_NOOP("Quenvar",
                    "書き込んだ内容を読み出して照合できませんでした。\n\n"
                    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%1\n%2");
inline constexpr std::string_view kReadBackFailedCaption = QUENVAR_TR_NOOP("Caption", "エラー");
// At connect, a mark said that an earlier write was cut off among its data reports (this
// program or another was killed, or the write was bounded or hung there): the adaptor was
// brought back to taking commands, and its modes may be erased. %1 is the backup taken before
// that write, %2 how to put it back.
inline constexpr std::string_view kEarlierWriteCutOffText = QUENVAR_TR_NOOP(
    "Quenvar",
    "前回の書き込みが途中で止まっていたため、Quenvarをコマンドを受け付ける状態に戻しました。"
    "Quenvarの設定は消えている可能性があります。\n\n"
    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:\n%1\n%2");
// How the window puts a backup back.
inline constexpr std::string_view kRestoreHintText = QUENVAR_TR_NOOP(
    "Quenvar", "「バックアップから復元…」で読み込み、モードごとに書き込むと元に戻せます。");

// What a device operation is doing, above its progress bar (and on a terminal's line).
inline constexpr std::string_view kProgressReadingText = QUENVAR_TR_NOOP("Quenvar", "読み出し中…");
inline constexpr std::string_view kProgressBackupText =
    QUENVAR_TR_NOOP("Quenvar", "バックアップを読み出し中…");
inline constexpr std::string_view kProgressWritingText = QUENVAR_TR_NOOP("Quenvar", "書き込み中…");
inline constexpr std::string_view kProgressVerifyingText = QUENVAR_TR_NOOP("Quenvar", "照合中…");
// Under it once the backup is kept: %1 its path.
inline constexpr std::string_view kProgressBackupNamedText =
    QUENVAR_TR_NOOP("Quenvar", "バックアップ: %1");

// What fills one placeholder: a text of ours (looked up in the user's language) or words that
// are shown as they are (a path, a reason).
struct MessageArg {
  std::string text;  // UTF-8
  bool translatable = false;
};

// One message box: `text` (one of the texts above, or a transfer's message) with `args` in its
// %1, %2, %3 in order (three at most), its caption, and the system's words for the box's
// details (empty: no details).
struct DeviceMessage {
  std::string_view text;
  std::vector<MessageArg> args;
  std::string_view caption;
  std::string details;
};

// `pattern` with %1 .. %9 replaced by `args` in one pass (what an argument brings in is not
// looked at again); a placeholder without an argument stays as it is.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);
// The message's text with its arguments as they are, untranslated: the command line's words.
std::string MessageText(const DeviceMessage& message);

}  // namespace quenvar
