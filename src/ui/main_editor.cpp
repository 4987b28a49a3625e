// quenvar-editor: the editor with the real adaptor over hidraw.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "adaptor/hidapi/HidapiTransport.h"
#include "ui/CBrenvaleApp.h"

namespace {
constexpr const char* kProgram = "quenvar-editor";
}  // namespace

int main(int argc, char** argv) {
  // The last line: nothing is meant to throw, but if something does the user is told why the
  // window went away instead of meeting a bare abort.
  try {
    const quenvar::EditorVariant variant{
        [] { return std::unique_ptr<quenvar::HidTransport>(new quenvar::HidapiTransport()); }, ""};
    return quenvar::EditorMain(argc, argv, variant);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", kProgram, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", kProgram);
  }
  return EXIT_FAILURE;
}
