// The sentences of the guarded write's messages as the user reads them (untranslated), so that a
// test can spell out a whole message the way it reaches the screen and the command line.
#pragma once

#include <string_view>

namespace quenvar {

inline constexpr std::string_view kAdaptorLeftText =
    "Quenvarの内容は書き換えずにそのままにしました。";
inline constexpr std::string_view kReadBackFailedText =
    "書き込んだ内容を読み出して照合できませんでした。";
inline constexpr std::string_view kNewBlockInPlaceText =
    "読み出して照合したところ、新しい設定はQuenvarに書き込まれています。";
inline constexpr std::string_view kNewBlockNotInPlaceText =
    "読み出して照合したところ、新しい設定はQuenvarに書き込まれていません。";
inline constexpr std::string_view kBackupNamedText =
    "書き込む前のQuenvarの内容は次のバックアップに保存してあります:";

}  // namespace quenvar
