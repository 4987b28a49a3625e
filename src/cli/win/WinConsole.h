// quenvar-cli's standard streams and command line on Windows.
#pragma once

#include <string>
#include <vector>

namespace quenvar {

// The wide command line as UTF-8, the program's name left out.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

// Standard output and error carry bytes as they are (no CR before LF: a profile written to
// standard output stays 4096 bytes). A stream that is a console gets the text through
// WriteConsoleW instead, so that Japanese shows whatever the console's code page.
void SetUpStandardStreams();

}  // namespace quenvar
