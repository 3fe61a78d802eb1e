#pragma once

#include <QByteArray>
#include <vector>

// A QR code symbol: the smallest version that holds the bytes (8-bit mode, error-correction level L).
class QrCode {
public:
    // Throws AppException when the bytes cannot be encoded (too long for any version).
    static QrCode encode(const QByteArray& data);

    // Modules per side.
    int size() const { return _size; }
    bool isDark(int x, int y) const { return _modules[static_cast<size_t>(y) * _size + x]; }

private:
    int _size = 0;
    std::vector<bool> _modules;
};
