// quenvar-editor: the editor with the real adaptor over hidraw.
#include <memory>

#include "adaptor/hidapi/HidapiTransport.h"
#include "ui/EditorApp.h"

int main(int argc, char** argv) {
  const quenvar::EditorVariant variant{
      [] { return std::unique_ptr<quenvar::HidTransport>(new quenvar::HidapiTransport()); }, ""};
  return quenvar::EditorMain(argc, argv, variant);
}
