// Reading sysfs: an attribute's text, and the USB device a tty belongs to.
#pragma once

#include <filesystem>
#include <string>

namespace ardel::sysfs {

// First line of a sysfs attribute, without its line end; empty when there is none.
std::string attribute(const std::filesystem::path& file);

// The USB device of a tty (its class/tty entry or syspath): the nearest ancestor of the tty's
// device that carries vendor ids, two levels up for a USB-serial converter (port, interface),
// one for an ACM modem. Empty when the tty is not on USB; the walk stops at sysRoot.
std::filesystem::path usbDeviceOf(const std::filesystem::path& ttyEntry, const std::filesystem::path& sysRoot);

}  // namespace ardel::sysfs
