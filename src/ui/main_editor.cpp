// quenvar-editor: the editor with the real adaptor over hidraw.
#include <memory>

#include "adaptor/hidapi/HidapiTransport.h"
#include "ui/DeviceInfoDialog.h"
#include "ui/EditorApp.h"

namespace {

// Every HID interface of the adaptor's vendor, as the probe of quenvar-cli lists them.
class HidapiLister final : public quenvar::InterfaceLister {
 public:
  explicit HidapiLister(quenvar::HidapiTransport& transport) : m_transport(transport) {}
  std::vector<quenvar::HidInterfaceInfo> List() override {
    return m_transport.ListVendorInterfaces();
  }
  std::string Backend() const override { return quenvar::HidapiTransport::Version(); }

 private:
  quenvar::HidapiTransport& m_transport;
};

}  // namespace

int main(int argc, char** argv) {
  quenvar::EditorVariant variant{
      [] { return std::unique_ptr<quenvar::HidTransport>(new quenvar::HidapiTransport()); }, ""};
  variant.makeLister = [](quenvar::HidTransport& transport) {
    return std::unique_ptr<quenvar::InterfaceLister>(
        new HidapiLister(static_cast<quenvar::HidapiTransport&>(transport)));
  };
  return quenvar::EditorMain(argc, argv, variant);
}
