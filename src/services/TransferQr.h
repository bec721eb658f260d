// The QR code of a sign-in link, drawn as SVG art: the options panel shows it so that another device's
// camera opens the link and signs in to the same account. Built with libqrencode where the build has it
// (DOGBED_CLOUD_QRENCODE); elsewhere there is no picture and the panel shows the code alone.
#pragma once

#include <optional>
#include <string>

namespace dogbed {

// The SVG of the QR code of `text` (dark modules on white, with the quiet zone around it); none when this
// build has no QR encoder or the text is too long for a QR code.
std::optional<std::string> TransferQrSvg(const std::string& text);

}  // namespace dogbed
