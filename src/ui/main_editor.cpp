// quenvar-editor: the editor with the real adaptor, over hidraw on Linux and the HID class
// driver on Windows.
#include <memory>

#include "ui/DeviceInfoDialog.h"
#include "ui/EditorApp.h"
#if defined(_WIN32)
#include "adaptor/win/WinHidTransport.h"
#else
#include "adaptor/hidapi/HidapiTransport.h"
#endif

namespace {

#if defined(_WIN32)
using SystemTransport = quenvar::WinHidTransport;
std::unique_ptr<quenvar::HidTransport> MakeSystemTransport() {
  return std::make_unique<quenvar::WinHidTransport>(quenvar::SystemWinHidDevices());
}
std::string BackendName() {
  return "Windows HID class driver";
}
#else
using SystemTransport = quenvar::HidapiTransport;
std::unique_ptr<quenvar::HidTransport> MakeSystemTransport() {
  return std::make_unique<quenvar::HidapiTransport>();
}
std::string BackendName() {
  return quenvar::HidapiTransport::Version();
}
#endif

// Every HID interface of the adaptor's vendor, as the probe of quenvar-cli lists them.
class SystemLister final : public quenvar::InterfaceLister {
 public:
  explicit SystemLister(SystemTransport& transport) : m_transport(transport) {}
  std::vector<quenvar::HidInterfaceInfo> List() override {
    return m_transport.ListVendorInterfaces();
  }
  std::string Backend() const override { return BackendName(); }

 private:
  SystemTransport& m_transport;
};

}  // namespace

int main(int argc, char** argv) {
  quenvar::EditorVariant variant{MakeSystemTransport, ""};
  variant.makeLister = [](quenvar::HidTransport& transport) {
    return std::unique_ptr<quenvar::InterfaceLister>(
        new SystemLister(static_cast<SystemTransport&>(transport)));
  };
  return quenvar::EditorMain(argc, argv, variant);
}
