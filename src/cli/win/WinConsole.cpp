#include "cli/win/WinConsole.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

namespace quenvar {
namespace {

// Text for a console: UTF-8 bytes in, UTF-16 out through WriteConsoleW. A character cut off at
// the end of a write is kept until its remaining bytes come.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : m_console(console) {
    setp(m_bytes, m_bytes + sizeof(m_bytes));
  }
  ~ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (Flush(false) != 0)
      return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush(true); }

 private:
  // Writes what is complete; with `all`, a cut-off tail goes as it is.
  int Flush(bool all) {
    const int size = static_cast<int>(pptr() - pbase());
    int complete = size;
    if (!all) {
      // Step back over a UTF-8 sequence that has not ended yet.
      int start = size - 1;
      while (start >= 0 && size - start <= 4 && (m_bytes[start] & 0xC0) == 0x80)
        --start;
      if (start >= 0) {
        const unsigned char lead = static_cast<unsigned char>(m_bytes[start]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (start + length > size)
          complete = start;
      }
    }
    int status = 0;
    if (complete > 0) {
      const int chars = MultiByteToWideChar(CP_UTF8, 0, m_bytes, complete, nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(chars > 0 ? chars : 0), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, m_bytes, complete, wide.data(), chars);
      DWORD written = 0;
      if (chars > 0 &&
          !WriteConsoleW(m_console, wide.data(), static_cast<DWORD>(chars), &written, nullptr)) {
        status = -1;
      }
    }
    const int rest = size - complete;
    for (int i = 0; i < rest; ++i)
      m_bytes[i] = m_bytes[complete + i];
    setp(m_bytes, m_bytes + sizeof(m_bytes));
    pbump(rest);
    return status;
  }

  HANDLE m_console;
  char m_bytes[1024];
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), bytes, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the closing zero
    args.push_back(std::move(arg));
  }
  return args;
}

void SetUpStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Kept for the whole run: the streams write into them until the program ends.
  static ConsoleBuffer* outConsole = nullptr;
  static ConsoleBuffer* errConsole = nullptr;
  if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(out)) {
    outConsole = new ConsoleBuffer(out);
    std::cout.rdbuf(outConsole);
  }
  if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(err)) {
    errConsole = new ConsoleBuffer(err);
    std::cerr.rdbuf(errConsole);
    std::cerr.setf(std::ios::unitbuf);
  }
}

}  // namespace quenvar
