/*
 * Encodes bytes with libqrencode and copies the resulting symbol into a plain grid of dark and
 * light modules.
 */
#include "data/documents_out/qr_code.h"

#include "core/app_exception.h"

#include <qrencode.h>

QrCode QrCode::encode(const QByteArray& data)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code)
        throw AppException(QStringLiteral("Unable to encode the QR code."));
    QrCode qr;
    qr._size = code->width;
    qr._modules.resize(static_cast<size_t>(code->width) * code->width);
    // Only the lowest bit of each byte tells dark from light; the others hold encoder details.
    for (size_t i = 0; i < qr._modules.size(); ++i)
        qr._modules[i] = code->data[i] & 1;
    return qr;
}
