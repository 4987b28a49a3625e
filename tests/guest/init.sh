#!/bin/busybox sh
# /init of the test guest: a busybox system with the kernel's own USB, USB/IP and HID modules,
# which runs the scenarios and powers off. Made into an initramfs by scripts/guest-test.sh.
/bin/busybox --install -s /bin
export PATH=/bin:/usr/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
# A user without privileges, for the scenario of a device node that is not ours.
mkdir -p /etc
echo 'root:x:0:0:root:/:/bin/sh' >/etc/passwd
echo 'nobody:x:65534:65534:nobody:/:/bin/sh' >>/etc/passwd
printf 'root:x:0:\nnogroup:x:65534:\n' >/etc/group
# No modules.dep in the package: loaded in dependency order, usbhid last (it takes quirks=).
for module in usb-common usbcore usbip-core vhci-hcd hid hid-generic usbhid; do
  insmod "/lib/modules/$module.ko" || echo "GUEST insmod $module failed"
done
echo "GUEST kernel $(uname -r), up $(cut -d' ' -f1 /proc/uptime) s"
sh /scenarios.sh
echo "GUEST done, up $(cut -d' ' -f1 /proc/uptime) s"
poweroff -f
