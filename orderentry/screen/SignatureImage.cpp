/*
 * Redraws a picture to fit a square box, writes a picture as Base64 JPEG, and reads a picture back
 * from Base64. The three functions share no state, and each reports failure through a null image
 * or an empty string, so a caller has to test the result.
 */
#include "orderentry/screen/SignatureImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

namespace SignatureImage {

QImage ScaleImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const float width = float(image.width());
    const float height = float(image.height());
    // A 300 x 100 image gives a factor of 1.875 and a drawing of 160 x 53.33, so the canvas is 160
    // x 54 and its last row stays partly transparent.
    const float factor = qMax(width / kSide, height / kSide);
    const float scaledWidth = width / factor;
    const float scaledHeight = height / factor;
    // The float quotient of an exact fit may land a hair above the whole number.
    const QSize size(qMax(1, qCeil(scaledWidth - 0.001f)), qMax(1, qCeil(scaledHeight - 0.001f)));

    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, scaledWidth, scaledHeight), image);
    painter.end();
    return result;
}

QString ImageConvertBase64(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    if (!writer.write(image))
        return {};
    return QString::fromLatin1(jpeg.toBase64());
}

QImage decodeBase64ToImage(const QString &text)
{
    QByteArray alphabet;
    alphabet.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/'
            || u == u'=')
            alphabet.append(char(u));
    }
    if (alphabet.isEmpty())
        return {};
    const QByteArray bytes = QByteArray::fromBase64(alphabet);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is named, so the reader goes by the content, and other formats than JPEG decode
    // too where Qt has a plugin for them.
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace SignatureImage
