// The signature text a viewed order replays comes from the store and the service: any text gives
// points or none, every point is finite, and points that a pad could have written come back from
// their own signature text unchanged.

#include "FuzzSupport.h"

#include "orderentry/screen/SignaturePointList.h"

#include <cmath>

namespace {

using SignaturePointList::Point;

void checkPoints(const QList<Point> &points, const QString &detail)
{
    for (const Point &point : points) {
        FUZZ_CHECK(std::isfinite(point.x) && std::isfinite(point.y), detail);
        FUZZ_CHECK(double(float(point.x)) == point.x && double(float(point.y)) == point.y, detail);
    }
}

// The pad's point list for decoded points: a stroke end before every later start. None when a
// point sits at the origin (it would read as a stroke end) or the first does not start a stroke.
std::optional<QStringList> padListOf(const QList<Point> &points)
{
    QStringList list;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const Point &point = points.at(i);
        if ((point.x == 0 && point.y == 0) || (i == 0 && !point.isStart))
            return std::nullopt;
        if (i > 0 && point.isStart)
            list << QLatin1String(SignaturePointList::kStrokeEnd);
        list << SignaturePointList::pointText(QPointF(point.x, point.y));
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw = fuzz::bytes(data, size);

    // As stored: a (often damaged) Base64 text, read as Latin-1 and as UTF-16.
    for (const QString &stored : {QString::fromLatin1(raw), fuzz::utf16(raw)})
        checkPoints(SignaturePointList::decode(stored), stored);

    // The input as the JSON text behind a well-formed signature text.
    const QString signature = QString::fromLatin1(raw.toBase64());
    const QList<Point> points = SignaturePointList::decode(signature);
    checkPoints(points, QString::fromUtf8(raw));
    if (const auto list = padListOf(points)) {
        const QString again = SignaturePointList::signatureText(*list);
        FUZZ_CHECK(SignaturePointList::decode(again) == points, again);
        for (const QString &entry : *list)
            FUZZ_CHECK(SignaturePointList::pointFromText(entry).has_value(), entry);
    }
    return 0;
}
