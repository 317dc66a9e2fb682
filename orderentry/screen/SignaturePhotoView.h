#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The order screen's photo signature (view 888): the picture scaled to fit, centred.
class SignaturePhotoView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // A QImage (QML holds it as a plain value); anything else shows nothing.
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY imageChanged)
public:
    explicit SignaturePhotoView(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant imageValue() const { return m_image; }
    void setImageValue(const QVariant &value) { setImage(value.value<QImage>()); }
    bool isEmpty() const { return m_image.isNull(); }
    void paint(QPainter *painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};
