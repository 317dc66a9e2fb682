#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// The signature text: how the pad's recorded points are written for `Order.signature` and the
// order's `Signature` (Base64 of a small JSON array of points), and read back for the replay.
// Pure functions; any thread.
namespace SignaturePointList {

// The entry that ends a stroke in the pad's point list.
inline constexpr char kStrokeEnd[] = "{0, 0}";

// The text form of a point: "{x, y}", each coordinate in the shortest general decimal form that
// reads back as the same double (10, 123.5, 0.1). A negative zero is written 0.
QString pointText(const QPointF &point);
// The point of a text written by pointText; none for any other text.
std::optional<QPointF> pointFromText(const QString &text);

// The pad's recording filter: a point is dropped when a last point was recorded (not the origin)
// and it lies within 2 of it on both axes (|dx| <= 2 and |dy| <= 2).
inline constexpr double kPointFilter = 2.0;
bool keepsPoint(const QPointF &lastTapPoint, const QPointF &point);

// The JSON text of a point list: one {"isStart": S, "x": X, "y": Y} object per point, joined by
// "," without blanks, in "[...]"; S is true for the first point and the first after a stroke end.
// Stroke ends write nothing; an entry that is not a point text is skipped.
QString jsonText(const QStringList &points);
// The signature text: standard Base64 (padded, no line breaks) of the JSON text's UTF-8.
QString signatureText(const QStringList &points);

// One point of a stored signature; the coordinates are what a 32-bit float holds.
struct Point
{
    double x = 0;
    double y = 0;
    bool isStart = false;

    bool operator==(const Point &other) const = default;
};

// The points of a signature text in order. A text that is not strict Base64 of UTF-8, not a JSON
// array, or holds an element that is not an object with numeric "x" and "y" (finite as floats)
// gives no points at all. "isStart" starts a stroke when it reads as a non-zero integer (true, 1,
// "1"); anything else, or none, continues it.
QList<Point> decode(const QString &signatureText);

} // namespace SignaturePointList
