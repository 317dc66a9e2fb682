/*
 * Converts between a list of point texts, a JSON array and its Base64 form. Writing goes from
 * pointText entries through jsonText to signatureText, and decode walks the same way back. The two
 * directions differ in strictness: writing skips an entry it cannot read, while decode gives up
 * the whole text at the first bad element. Stroke ends exist only in the list; in the JSON they
 * survive as the start flag of the point that follows.
 */
#include "orderentry/screen/SignaturePointList.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace SignaturePointList {

namespace {

QString coordinateText(double value)
{
    // Adding 0.0 turns -0 into 0, so no point is written "{-0, 0}" beside a stroke end.
    return QString::number(value + 0.0, 'g', QLocale::FloatingPointShortest);
}

// The integer an Objective-C style reader takes from the start of a text: blanks, a sign, digits.
bool leadingIntegerIsNonZero(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // Digits are inspected rather than converted, so a long number cannot overflow. "007" is
    // non-zero, while "0.9" stops at the dot and counts as zero.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        if (text.at(i) != QLatin1Char('0'))
            return true;
    }
    return false;
}

// Accepts the flag as a boolean, number or text: 1.5 and "-2" start a stroke, 0.9, "0" and the
// text "true" do not, and a missing or null flag falls to the default.
bool startsStroke(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Its integer part, as an integer reading truncates.
        return std::fabs(value.toDouble()) >= 1.0;
    case QJsonValue::String:
        return leadingIntegerIsNonZero(value.toString());
    default:
        return false;
    }
}

std::optional<double> floatCoordinate(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double wide = value.toDouble();
    // The range is checked before the narrowing below, since converting a double beyond the float
    // range is undefined. Within it precision is still lost: 0.1 comes back as about 0.100000001.
    if (!std::isfinite(wide) || std::fabs(wide) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return double(float(wide));
}

} // namespace

QString pointText(const QPointF &point)
{
    return QLatin1Char('{') + coordinateText(point.x()) + QLatin1String(", ") + coordinateText(point.y())
           + QLatin1Char('}');
}

// The shortest valid text, such as "{1, 2}", has six characters. In "{10, 20}" the comma is at 3,
// so x is the two characters from 1 and y the two from 5. "{1.0, 2}" parses but is refused,
// because it would be written back as "{1, 2}".
std::optional<QPointF> pointFromText(const QString &text)
{
    if (text.size() < 6 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1String(", "));
    if (comma < 0)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const double x = text.mid(1, comma - 1).toDouble(&xOk);
    const double y = text.mid(comma + 2, text.size() - comma - 3).toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    const QPointF point(x, y);
    // Only the exact form pointText writes: its numbers are valid JSON as they stand.
    if (pointText(point) != text)
        return std::nullopt;
    return point;
}

bool keepsPoint(const QPointF &lastTapPoint, const QPointF &point)
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    // The origin stands for "nothing recorded yet", so the next finite point is kept however close
    // it lies.
    if (lastTapPoint.isNull())
        return true;
    // One axis beyond the limit is enough: after (10, 10), the point (12, 12) is dropped and
    // (12.5, 10) is kept.
    return std::fabs(point.x() - lastTapPoint.x()) > kPointFilter
           || std::fabs(point.y() - lastTapPoint.y()) > kPointFilter;
}

// The entries "{10, 20}", "{15, 20}", "{0, 0}", "{30, 40}" give three objects with isStart true,
// false, true. Repeated stroke ends act as one, and a skipped entry leaves the pending start for
// the next readable point. An empty list gives "[]".
QString jsonText(const QStringList &points)
{
    const QLatin1String strokeEnd(kStrokeEnd);
    QString pieces;
    bool nextStarts = true;
    for (const QString &entry : points) {
        if (entry == strokeEnd) {
            nextStarts = true;
            continue;
        }
        if (!pointFromText(entry))
            continue;
        const qsizetype comma = entry.indexOf(QLatin1Char(','));
        const QString x = entry.mid(1, comma - 1);
        const QString y = entry.mid(comma + 2, entry.size() - comma - 3);
        pieces += QStringLiteral("{\"isStart\": %1, \"x\": %2, \"y\": %3},")
                      .arg(nextStarts ? QLatin1String("true") : QLatin1String("false"), x, y);
        nextStarts = false;
    }
    if (pieces.endsWith(QLatin1Char(',')))
        pieces.chop(1);
    return QLatin1Char('[') + pieces + QLatin1Char(']');
}

QString signatureText(const QStringList &points)
{
    return QString::fromLatin1(jsonText(points).toUtf8().toBase64());
}

QList<Point> decode(const QString &signatureText)
{
    if (signatureText.isEmpty())
        return {};
    const auto base64 =
        QByteArray::fromBase64Encoding(signatureText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns every character beyond Latin-1 into "?", which strict Base64 refuses.
    if (!base64)
        return {};
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would hold it back and wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(*base64);
    if (utf8.hasError())
        return {};

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};

    // A valid empty array also ends in an empty list, so a caller cannot tell it from a text that
    // failed to decode.
    QList<Point> points;
    const QJsonArray array = document.array();
    points.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        const auto x = floatCoordinate(object.value(QLatin1String("x")));
        const auto y = floatCoordinate(object.value(QLatin1String("y")));
        if (!x || !y)
            return {};
        points.append(Point{*x, *y, startsStroke(object.value(QLatin1String("isStart")))});
    }
    return points;
}

} // namespace SignaturePointList
