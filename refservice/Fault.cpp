/*
 * Builds the faults that tests name in code and reads the same faults from command-line text. Each
 * named constructor starts from a default Fault and sets just its own fields, so the rest keeps
 * the endpoint's normal behaviour. parseFaultSpec collects its keys in a local Fault and copies it
 * out once the whole text has been accepted.
 */
#include "refservice/Fault.h"

#include "refservice/Service.h"

#include <QStringList>

namespace refservice {

namespace {

// An empty value counts as true, so a bare "drop" in a spec switches the fault on. Any other word
// is refused and *out keeps its value.
bool flag(const QString &value, bool *out)
{
    if (value.isEmpty() || value == QLatin1String("1")
        || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    return false;
}

// toInt fails on empty, non-numeric and overflowing text, so "delay" without a value is refused.
bool number(const QString &value, int min, int *out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < min)
        return false;
    *out = n;
    return true;
}

} // namespace

Fault Fault::delayed(int ms)
{
    Fault f;
    f.delayMs = ms;
    return f;
}

Fault Fault::answeredLate(int ms)
{
    Fault f;
    f.lateMs = ms;
    return f;
}

Fault Fault::withStatus(int status)
{
    Fault f;
    f.status = status;
    return f;
}

Fault Fault::answering(const QByteArray &body, const QByteArray &contentType)
{
    Fault f;
    f.body = body;
    f.contentType = contentType;
    return f;
}

Fault Fault::signInPage()
{
    const Answer page = Service::signInPage();
    return answering(page.body, page.contentType);
}

Fault Fault::dropped()
{
    Fault f;
    f.drop = true;
    return f;
}

bool parseFaultSpec(const QString &spec, QString *path, Fault *fault)
{
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    // No colon, or one at the very start, means there is no path to attach the fault to.
    if (colon <= 0)
        return false;
    Fault f;
    // "body=" takes the rest of the text, so a body may hold commas; it has to come last.
    QString rest = spec.mid(colon + 1);
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1String("body="))) {
            f.body = rest.mid(5).toUtf8();
            break;
        }
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        const QString item = rest.left(comma < 0 ? rest.size() : comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = item.left(eq < 0 ? item.size() : eq).trimmed();
        const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        // Stays false for an unknown key, which refuses the whole text. For
        // "/Services/X:status=503,count=2" the loop runs twice and leaves status 503 and remaining
        // 2; "count=0" is refused because the minimum is 1.
        bool ok = false;
        if (key == QLatin1String("delay"))
            ok = number(value, 0, &f.delayMs);
        else if (key == QLatin1String("late"))
            ok = number(value, 0, &f.lateMs);
        else if (key == QLatin1String("status"))
            ok = number(value, 100, &f.status) && f.status <= 599;
        else if (key == QLatin1String("type"))
            ok = !(f.contentType = value.toLatin1()).isEmpty();
        else if (key == QLatin1String("truncate"))
            ok = flag(value, &f.truncate);
        else if (key == QLatin1String("drop"))
            ok = flag(value, &f.drop);
        else if (key == QLatin1String("count"))
            ok = number(value, 1, &f.remaining);
        if (!ok)
            return false;
    }
    *path = spec.left(colon).trimmed();
    *fault = f;
    return true;
}

} // namespace refservice
