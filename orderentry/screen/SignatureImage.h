#pragma once

#include <QImage>
#include <QString>

// The conversions of a photographed signature: scaling to the signature box, the JPEG form it
// travels in, and the image of a stored signature text. Pure functions; any thread.
namespace SignatureImage {

// The side of the box a photographed signature is fitted into.
inline constexpr float kSide = 160.0f;

// The image drawn to fit 160 x 160 with its aspect kept: f = the larger of width / 160 and
// height / 160 (32-bit floats), the result (width / f) x (height / f) at scale 1, so the larger
// side always becomes 160, smaller images being enlarged. A null image gives a null image.
QImage ScaleImage(const QImage &image);

// The image as JPEG at quality 100, in Base64 without line breaks; empty for a null image.
QString ImageConvertBase64(const QImage &image);

// The image a Base64 text holds; characters outside the Base64 alphabet are ignored. A null image
// when the bytes are not an image.
QImage decodeBase64ToImage(const QString &text);

} // namespace SignatureImage
