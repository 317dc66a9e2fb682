/*
 * Paints one image as large as the item allows with its aspect kept; setting a different image
 * emits the signal and schedules the repaint.
 */
#include "orderentry/screen/SignaturePhotoView.h"

#include <QPainter>

SignaturePhotoView::SignaturePhotoView(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void SignaturePhotoView::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void SignaturePhotoView::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 200 x 100 image in a 100 x 100 item is fitted to 100 x 50 and drawn from (0, 25).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
