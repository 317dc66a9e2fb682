/*
 * Measures WCAG contrast on a rendered picture of a Qt Quick window. illegibleTexts walks the live
 * item tree, takes the dominant colour of the pixels under a text as its background, blends the
 * item's own colour over it and records a Finding when the ratio misses the limit for the font;
 * describe joins the findings into one string for a failure message. The picture must show the
 * window in its present state, because positions, fonts and ink come from the items and only the
 * background comes from the pixels.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

// WCAG 2 contrast of what a window shows, measured on its rendered picture.
namespace Legibility {

// Undoes the sRGB transfer curve, so that channels can be summed as light: 0 stays 0, 1 stays 1
// and 0.5 becomes about 0.214.
inline double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the area shows (colours binned, the bin's mean returned); `except`, when
// valid, leaves out the pixels close to it.
inline QColor dominantColour(const QImage &image, const QRect &area, const QColor &except = QColor())
{
    struct Bin
    {
        int count = 0;
        double r = 0, g = 0, b = 0;
    };
    QHash<int, Bin> bins;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (except.isValid() && contrast(c, except) < 1.5)
                continue;
            // The top four bits of each channel form the key, so near shades share a bin: (255,
            // 128, 0) gives 15 << 8 | 8 << 4 | 0 = 3968.
            Bin &bin = bins[(c.red() >> 4) << 8 | (c.green() >> 4) << 4 | (c.blue() >> 4)];
            ++bin.count;
            bin.r += c.redF();
            bin.g += c.greenF();
            bin.b += c.blueF();
        }
    }
    const Bin *best = nullptr;
    for (const Bin &bin : std::as_const(bins))
        if (!best || bin.count > best->count)
            best = &bin;
    if (!best)
        return QColor();
    return QColor::fromRgbF(float(best->r / best->count), float(best->g / best->count), float(best->b / best->count));
}

// Opacity multiplies up the parent chain: 0.5 inside 0.5 shows at 0.25.
inline double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

inline bool isLarge(const QFont &font)
{
    // pixelSize() is -1 for a font set in points, hence the conversion: 18 pt become 24 px.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0;
    return px >= 24 || (font.bold() && px >= 18.66);
}

struct Finding
{
    QString text;
    double ratio;
    double needed;
};

// Every shown, enabled text of the window whose colour does not reach AA (4.5:1, large text 3:1)
// on the colour behind it in the picture.
inline QList<Finding> illegibleTexts(QQuickWindow &window, const QImage &picture)
{
    QList<Finding> found;
    const double scale = picture.width() / double(window.width());
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Returning here skips the children as well.
        if (!item->isVisible() || !item->isEnabled() || effectiveOpacity(item) < 0.05)
            return;
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && !text.trimmed().isEmpty() && item->width() > 0 && item->height() > 0) {
            const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
            // Items use logical coordinates; at a scale of 2, x = 10 lies at pixel 20.
            const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                               QPoint(int(area.right() * scale), int(area.bottom() * scale)));
            QColor ink = item->property("color").value<QColor>();
            const QColor behind = dominantColour(picture, pixels);
            const double alpha = ink.alphaF() * effectiveOpacity(item);
            // Half-transparent black on white becomes 0.5 grey, about 3.98:1, which passes as
            // large text and fails otherwise.
            ink = QColor::fromRgbF(float(ink.redF() * alpha + behind.redF() * (1 - alpha)),
                                   float(ink.greenF() * alpha + behind.greenF() * (1 - alpha)),
                                   float(ink.blueF() * alpha + behind.blueF() * (1 - alpha)));
            const double needed = isLarge(item->property("font").value<QFont>()) ? 3.0 : 4.5;
            const double ratio = contrast(ink, behind);
            if (ratio < needed)
                found.append({text.left(40), ratio, needed});
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window.contentItem());
    return found;
}

inline QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines << QStringLiteral("\"%1\" %2:1 (needs %3:1)").arg(f.text).arg(f.ratio, 0, 'f', 2).arg(f.needed);
    return lines.join(QStringLiteral("; "));
}

} // namespace Legibility
