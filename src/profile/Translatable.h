// Texts of the standard-library layers that the windows show in the user's language.
#pragma once

// QUENVAR_TR_NOOP(context, text) is `text` itself: the command-line tool and the files use it as
// it is. The translation tools collect it as they collect Qt's QT_TRANSLATE_NOOP (lupdate's
// -tr-function-alias), and the window layer looks it up under `context`: "Quenvar" for every
// text, "Caption" for the caption of a message box (where a word such as "保存" reads
// differently).
#define QUENVAR_TR_NOOP(context, text) text
