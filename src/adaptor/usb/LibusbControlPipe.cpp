// The one place that includes <libusb.h>.
#include <libusb.h>

#include <string>

#include "adaptor/usb/UsbControlPipe.h"

namespace quenvar {
namespace {

// Holds at most one claimed interface. The libusb context is created by the first Open and kept
// across Close, so reopening does not initialise libusb again. A null m_handle means nothing is
// open.
class LibusbControlPipe final : public UsbControlPipe {
 public:
  ~LibusbControlPipe() override {
    // The handle has to be closed before the context it belongs to is destroyed.
    Close();
    if (m_context != nullptr)
      libusb_exit(m_context);
  }

  bool Open(int bus, int device, int interfaceNumber) override {
    Close();
    m_lastOpenError.clear();
    m_lastOpenDenied = false;
    m_lastOpenBusy = false;
    if (m_context == nullptr) {
      const int initialised = libusb_init(&m_context);
      if (initialised != LIBUSB_SUCCESS) {
        m_context = nullptr;
        return Fail("libusb could not be initialised", initialised);
      }
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
      return Fail("the USB devices could not be listed", static_cast<int>(count));
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
      if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == device)
        found = list[i];
    }
    // Preset so that a device missing from the list takes the same failure path as one that libusb
    // refuses to open.
    int opened = LIBUSB_ERROR_NO_DEVICE;
    if (found != nullptr)
      opened = libusb_open(found, &m_handle);
    // Freed only after the open: the list holds the references that keep `found` valid, while an
    // open handle keeps its own.
    libusb_free_device_list(list, 1);
    if (opened != LIBUSB_SUCCESS) {
      m_handle = nullptr;
      m_lastOpenDenied = opened == LIBUSB_ERROR_ACCESS;
      return Fail("the USB device node could not be opened", opened);
    }
    // The kernel driver comes back when the interface is released.
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    // Claiming is what detaches the kernel driver, so auto-detach has to be switched on before it.
    const int claimed = libusb_claim_interface(m_handle, interfaceNumber);
    if (claimed != LIBUSB_SUCCESS) {
      libusb_close(m_handle);
      // Cleared so that Transfer and Close treat the pipe as not open after a failed claim.
      m_handle = nullptr;
      m_lastOpenDenied = claimed == LIBUSB_ERROR_ACCESS;
      m_lastOpenBusy = claimed == LIBUSB_ERROR_BUSY;
      return Fail("interface " + std::to_string(interfaceNumber) + " could not be claimed",
                  claimed);
    }
    m_interface = interfaceNumber;
    return true;
  }

  UsbTransferResult Transfer(const UsbControlRequest& request, std::span<std::uint8_t> data,
                             std::chrono::milliseconds timeout) override {
    UsbTransferResult result;
    if (m_handle == nullptr) {
      result.error = libusb_error_name(LIBUSB_ERROR_NO_DEVICE);
      return result;
    }
    // 0 would mean no time-out at all.
    const auto ms = static_cast<unsigned>(timeout.count() > 0 ? timeout.count() : 1);
    // The direction bit in requestType decides whether `data` is sent or filled.
    const int moved = libusb_control_transfer(m_handle, request.requestType, request.request,
                                              request.value, request.index, data.data(),
                                              static_cast<std::uint16_t>(data.size()), ms);
    if (moved < 0) {
      result.error = libusb_error_name(moved);
      result.timedOut = moved == LIBUSB_ERROR_TIMEOUT;
      return result;
    }
    // This can be less than data.size(): a short transfer is not an error here, so the caller has
    // to compare.
    result.bytes = moved;
    return result;
  }

  void Close() override {
    if (m_handle == nullptr)
      return;
    // With auto-detach on, this re-attaches the kernel driver; after an unplug both fail
    // quietly, which is all there is to do.
    if (m_interface >= 0) {
      // Released before any attach, because libusb cannot attach a kernel driver to an interface
      // that is still claimed.
      libusb_release_interface(m_handle, m_interface);
      // An interface found without its driver (a program holding it was killed) is given to
      // the kernel's driver now, so that its hidraw node comes back.
      if (libusb_kernel_driver_active(m_handle, m_interface) == 0)
        libusb_attach_kernel_driver(m_handle, m_interface);
    }
    libusb_close(m_handle);
    // With the handle null, a repeated Close does nothing, which Open and the destructor rely on
    // when they call it unconditionally.
    m_handle = nullptr;
    m_interface = -1;
  }

  std::string LastOpenError() const override { return m_lastOpenError; }
  bool LastOpenDenied() const override { return m_lastOpenDenied; }
  bool LastOpenBusy() const override { return m_lastOpenBusy; }

 private:
  // Returns false so that Open can return it directly. A refused claim of interface 1 reads
  // "interface 1 could not be claimed (LIBUSB_ERROR_BUSY)".
  bool Fail(const std::string& what, int code) {
    m_lastOpenError = what + " (" + libusb_error_name(code) + ")";
    return false;
  }

  libusb_context* m_context = nullptr;
  libusb_device_handle* m_handle = nullptr;
  int m_interface = -1;
  std::string m_lastOpenError;
  bool m_lastOpenDenied = false;
  bool m_lastOpenBusy = false;
};

}  // namespace

std::unique_ptr<UsbControlPipe> MakeLibusbControlPipe() {
  return std::make_unique<LibusbControlPipe>();
}

}  // namespace quenvar
