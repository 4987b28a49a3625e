// quenvar-editor-demo: the same editor with the simulated adaptor plugged in, so that Read,
// Write and Reset can be tried without the hardware.
#include <memory>

#include "adaptor/sim/SimulatedAdaptor.h"
#include "ui/EditorApp.h"

int main(int argc, char** argv) {
  const quenvar::EditorVariant variant{
      [] { return std::unique_ptr<quenvar::HidTransport>(new quenvar::SimulatedAdaptor()); },
      quenvar::kDemoTitleSuffix, "demo-backups"};
  return quenvar::EditorMain(argc, argv, variant);
}
