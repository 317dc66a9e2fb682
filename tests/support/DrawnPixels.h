#pragma once

// What the window really draws, read from its pixels: one grab of the window (grabWindow, which
// works offscreen), then the colours in an item's area. A row test asks whether the row's
// background is the colour its rules give and whether its text is drawn and readable on it:
//
//     testsupport::DrawnPixels drawn(window);
//     QVERIFY2(drawn.carries(cell, Qt::white), qPrintable(drawn.describe(cell)));
//     QVERIFY2(drawn.textDrawn(label, Qt::white, Qt::black), qPrintable(drawn.describe(label)));
//
// Header only (Qt6::Quick, Qt6::Test). Grab again after anything changes on screen.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

namespace testsupport {

class DrawnPixels
{
public:
    explicit DrawnPixels(QQuickWindow *window) : m_image(window ? window->grabWindow() : QImage())
    {
        m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    }

    const QImage &image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }

    // The item's area in the grab, in pixels, less `inset` points on every side, clipped to the
    // window. Empty for an item off the window.
    QRect areaOf(const QQuickItem *item, qreal inset = 0) const
    {
        if (!item || m_image.isNull())
            return {};
        const qreal ratio = m_image.devicePixelRatio();
        QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        scene.adjust(inset, inset, -inset, -inset);
        const QRect pixels(
            QPoint(int(std::ceil(scene.left() * ratio)), int(std::ceil(scene.top() * ratio))),
            QPoint(int(std::floor(scene.right() * ratio)) - 1, int(std::floor(scene.bottom() * ratio)) - 1));
        return pixels.intersected(m_image.rect());
    }

    // The colour most pixels of the area have (invalid for an empty area).
    QColor mainColour(const QRect &area) const
    {
        QHash<QRgb, int> seen;
        QRgb best = 0;
        int bestCount = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = m_image.pixel(x, y) | 0xff000000u;
                const int n = ++seen[pixel];
                if (n > bestCount) {
                    bestCount = n;
                    best = pixel;
                }
            }
        return bestCount > 0 ? QColor::fromRgb(best) : QColor();
    }
    QColor mainColour(const QQuickItem *item) const { return mainColour(areaOf(item)); }

    // The share (0 to 1) of the area's pixels that look like `colour`.
    double share(const QRect &area, const QColor &colour, int tolerance = kTolerance) const
    {
        if (area.isEmpty())
            return 0;
        int alike = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                alike += looksLike(QColor::fromRgb(m_image.pixel(x, y)), colour, tolerance) ? 1 : 0;
        return double(alike) / (double(area.width()) * area.height());
    }

    // The item is drawn in this colour: most of its area (all but what its content covers) has it.
    bool carries(const QQuickItem *item, const QColor &colour, int tolerance = kTolerance) const
    {
        const QColor main = mainColour(item);
        return main.isValid() && looksLike(main, colour, tolerance);
    }

    // Text is drawn in the item on that background: some pixels of its area stand out from the
    // background, and the text colour itself reads on it (contrast ratio of at least 3 to 1). With
    // an `ink`, glyph pixels of about that colour are drawn too.
    bool textDrawn(const QQuickItem *text, const QColor &background, const QColor &ink = QColor()) const
    {
        const QRect area = areaOf(text);
        if (area.isEmpty())
            return false;
        int standingOut = 0;
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = QColor::fromRgb(m_image.pixel(x, y));
                if (!looksLike(pixel, background, 48))
                    ++standingOut;
                if (ink.isValid() && looksLike(pixel, ink, 48))
                    ++inked;
            }
        if (standingOut < kGlyphPixels)
            return false;
        if (!ink.isValid())
            return true;
        return inked >= kGlyphPixels / 2 && contrast(ink, background) >= 3.0;
    }

    // The contrast ratio of two colours (1 for the same, 21 for black on white).
    static double contrast(const QColor &a, const QColor &b)
    {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Whether two colours look the same: every channel within `tolerance` (of 255).
    static bool looksLike(const QColor &a, const QColor &b, int tolerance = kTolerance)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }

    // `colour` drawn over `beneath` (a translucent background over the view's own).
    static QColor over(const QColor &colour, const QColor &beneath)
    {
        const double a = colour.alphaF();
        return QColor::fromRgbF(float(colour.redF() * a + beneath.redF() * (1 - a)),
                                float(colour.greenF() * a + beneath.greenF() * (1 - a)),
                                float(colour.blueF() * a + beneath.blueF() * (1 - a)));
    }

    // For a failure message: where the item is and what it is drawn in.
    QString describe(const QQuickItem *item) const
    {
        const QRect area = areaOf(item);
        return QStringLiteral("%1 at %2,%3 %4x%5 drawn mostly in %6")
            .arg(item ? item->objectName() : QStringLiteral("(none)"))
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height())
            .arg(mainColour(area).name());
    }

    bool save(const QString &file) const { return m_image.save(file); }

    static constexpr int kTolerance = 8;
    // The fewest pixels that make a drawn text (a single small glyph has more).
    static constexpr int kGlyphPixels = 12;

private:
    static double luminance(const QColor &c)
    {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    }

    QImage m_image;
};

} // namespace testsupport
