// A fake /sys and /dev for the port lists, laid out as the kernel and udev lay them out.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/TempDir.h"

namespace ardel::test {

struct UsbDevice {
    std::string busPort;  // 1-2
    std::string vendorId, productId, manufacturer, product, serial;
};

class FakeSysfs : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        root = dir / "sys";
        devRoot = dir / "dev";
        std::filesystem::create_directories(root / "class" / "tty");
    }

    // class/tty/<name> as a plain directory with a device bound to `driver`.
    void addTty(const std::string& name, const std::string& driver) {
        const std::filesystem::path entry = root / "class" / "tty" / name;
        std::filesystem::create_directories(entry / "device");
        std::filesystem::create_directory_symlink(driverDir(driver), entry / "device" / "driver");
    }
    // The entry as a link into devices/, relative as the kernel writes it.
    void addLinkedTty(const std::string& name, const std::string& driver) {
        const std::filesystem::path real = root / "devices" / "usb1" / name;
        std::filesystem::create_directories(real / "device");
        std::filesystem::create_directory_symlink("../../../bus/usb-serial/drivers/" + driver,
                                                  real / "device" / "driver");
        std::filesystem::create_directory_symlink(real, root / "class" / "tty" / name);
    }
    // A built-in UART; type 0 is a placeholder the driver registers without hardware.
    void addUart(const std::string& name, const std::string& type) {
        addTty(name, "serial");
        attribute(root / "class" / "tty" / name / "type", type);
    }
    // A tty on a USB device: converters sit on a port below the interface, ACM modems on it.
    void addUsbTty(const std::string& name, const std::string& driver, const UsbDevice& usb, bool onInterface) {
        const std::filesystem::path usbDir = root / "devices" / "pci0000:00" / "usb1" / usb.busPort;
        std::filesystem::create_directories(usbDir);
        attribute(usbDir / "idVendor", usb.vendorId);
        attribute(usbDir / "idProduct", usb.productId);
        if (!usb.manufacturer.empty()) attribute(usbDir / "manufacturer", usb.manufacturer);
        if (!usb.product.empty()) attribute(usbDir / "product", usb.product);
        if (!usb.serial.empty()) attribute(usbDir / "serial", usb.serial);
        const std::filesystem::path interface = usbDir / (usb.busPort + ":1.0");
        const std::filesystem::path device = onInterface ? interface : interface / name;
        const std::filesystem::path classDir = device / "tty" / name;
        std::filesystem::create_directories(classDir);
        std::filesystem::create_directory_symlink(driverDir(driver), device / "driver");
        std::filesystem::create_directory_symlink("../..", classDir / "device");
        std::filesystem::create_directory_symlink(classDir, root / "class" / "tty" / name);
    }
    // /dev/serial/by-id/<link> -> ../../<name>, as udev's rule writes it.
    void addById(const std::string& link, const std::string& name) {
        std::filesystem::create_directories(devRoot / "serial" / "by-id");
        std::filesystem::create_symlink("../../" + name, devRoot / "serial" / "by-id" / link);
    }

    std::filesystem::path root;
    std::filesystem::path devRoot;

private:
    std::filesystem::path driverDir(const std::string& driver) const {
        return root / "bus" / "usb-serial" / "drivers" / driver;
    }
    static void attribute(const std::filesystem::path& file, const std::string& value) {
        std::ofstream(file) << value << '\n';
    }
};

}  // namespace ardel::test
