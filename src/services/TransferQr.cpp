// The sign-in link's QR code as one SVG path.
#include "services/TransferQr.h"

#ifdef DOGBED_CLOUD_QRENCODE
#include <qrencode.h>
#endif

namespace dogbed {

std::optional<std::string> TransferQrSvg(const std::string& text) {
#ifdef DOGBED_CLOUD_QRENCODE
    // Medium error correction: a screen photographed at an angle still reads.
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    const int quiet = 4;  // the blank border QR readers need
    const int side = code->width + 2 * quiet;
    std::string path;
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each module says dark; runs of dark modules in a row are one rectangle.
            if (!(code->data[y * code->width + x] & 1)) continue;
            int run = 1;
            while (x + run < code->width && (code->data[y * code->width + x + run] & 1)) ++run;
            path += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h" +
                    std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run - 1;
        }
    }
    QRcode_free(code);
    const std::string size = std::to_string(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size +
           "\" viewBox=\"0 0 " + size + " " + size + "\" shape-rendering=\"crispEdges\"><rect width=\"" +
           size + "\" height=\"" + size + "\" fill=\"#ffffff\"/><path fill=\"#000000\" d=\"" + path +
           "\"/></svg>";
#else
    (void)text;
    return std::nullopt;
#endif
}

}  // namespace dogbed
