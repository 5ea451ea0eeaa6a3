// PNG pictures decoded straight into the rows of a bitmap block (format 8), as imageToDib of
// the decoded picture gives it: bottom-up, 24 bits a pixel (blue, green, red) for an opaque
// picture, 32 (blue, green, red, alpha) for one with alpha. No picture at 32 or 64 bits a pixel
// is made on the way, so a large picture takes the memory of its bitmap and no more.
#pragma once

#include "platform/ClipboardMapping.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace tansy::platform::mapping {

struct PngBitmap {
    enum class Outcome {
        NotHandled,   // not a PNG, or a kind left to the toolkit's decoder (palettes, grey
                      // levels under 8 bits, a grey marked transparent); the device is rewound
        Decoded,      // `dib` is the block
        TooLarge,     // its bitmap would pass the limit: nothing was decoded
        Damaged,      // `problem` says what libpng found
    };
    Outcome outcome = Outcome::NotHandled;
    QByteArray dib;
    QString problem;
};

// Reads the PNG from the start of a random-access device as the decoder asks for its bytes.
// A picture whose bitmap would pass `limit` bytes is not decoded.
PngBitmap decodePngAsDib(QIODevice &device, qint64 limit = FormatSizeLimit);

}  // namespace tansy::platform::mapping
