#include "platform/store/StoreValues.h"

#include "platform/store/TextFolding.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace StoreValues {

namespace {

QString listToJson(const QStringList &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

QStringList listFromJson(const QByteArray &text)
{
    QStringList list;
    const QJsonArray array = QJsonDocument::fromJson(text).array();
    for (const QJsonValue &v : array)
        list << v.toString();
    return list;
}

// A real number as a whole one, cut towards zero; beyond 64 bits it stays at the largest value of
// its sign (a cast would be undefined there). Not a number converts to nothing.
std::optional<qint64> wholeOf(double d)
{
    if (std::isnan(d))
        return std::nullopt;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant coerce(AttributeType type, const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        return QVariant();
    bool converted = true;
    QVariant result;
    switch (type) {
    case AttributeType::Text:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            result = QString::fromUtf8(value.toByteArray());
        else if (value.canConvert<QString>() && value.typeId() != QMetaType::QStringList)
            result = value.toString();
        else
            converted = false;
        break;
    case AttributeType::Integer:
        if (value.typeId() == QMetaType::LongLong)
            return value;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const std::optional<qint64> whole = wholeOf(value.toDouble());
            converted = whole.has_value();
            if (whole)
                result = *whole;
        } else if (isNumber(value)) {
            result = value.toLongLong();
        } else {
            const QString text = value.toString().trimmed();
            qint64 n = text.toLongLong(&converted);
            if (!converted) {
                const std::optional<qint64> whole = wholeOf(text.toDouble(&converted));
                converted = converted && whole.has_value();
                n = whole.value_or(0);
            }
            if (converted)
                result = n;
        }
        break;
    case AttributeType::Real:
        if (isNumber(value)) {
            result = value.toDouble();
        } else {
            const double d = value.toString().trimmed().toDouble(&converted);
            if (converted)
                result = d;
        }
        break;
    case AttributeType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (isNumber(value) || value.canConvert<bool>())
            result = value.toBool();
        else
            converted = false;
        break;
    case AttributeType::Date:
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (dt.isValid())
                result = dt.toUTC();
            else
                converted = false;
        } else if (value.typeId() == QMetaType::QDate) {
            result = value.toDate().startOfDay(Qt::UTC);
        } else {
            converted = false;
        }
        break;
    case AttributeType::Bytes:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (value.typeId() == QMetaType::QString)
            result = value.toString().toUtf8();
        else
            converted = false;
        break;
    case AttributeType::TextList:
        if (value.typeId() == QMetaType::QStringList)
            return value;
        if (value.canConvert<QStringList>())
            result = value.toStringList();
        else
            converted = false;
        break;
    }
    if (ok)
        *ok = converted;
    return result;
}

QVariant toStorage(AttributeType type, const QVariant &v)
{
    if (!v.isValid())
        return QVariant();
    switch (type) {
    case AttributeType::Text:
        return v.toString();
    case AttributeType::Integer:
        return v.toLongLong();
    case AttributeType::Real:
        return v.toDouble();
    case AttributeType::Boolean:
        return qint64(v.toBool() ? 1 : 0);
    case AttributeType::Date:
        return v.toDateTime().toMSecsSinceEpoch();
    case AttributeType::Bytes:
        return v.toByteArray();
    case AttributeType::TextList:
        return listToJson(v.toStringList());
    }
    return QVariant();
}

void bind(sqlite3_stmt *stmt, int index, AttributeType type, const QVariant &v)
{
    if (!v.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (type) {
    case AttributeType::Text: {
        const QString *s = static_cast<const QString *>(v.constData());
        sqlite3_bind_text16(stmt, index, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
        return;
    }
    case AttributeType::Bytes: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        sqlite3_bind_blob(stmt, index, b->constData(), int(b->size()), SQLITE_STATIC);
        return;
    }
    default:
        bindStored(stmt, index, toStorage(type, v));
    }
}

void bindStored(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(stmt, index);
    }
}

QVariant read(sqlite3_stmt *stmt, int column, AttributeType type)
{
    const int stored = sqlite3_column_type(stmt, column);
    if (stored == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case AttributeType::Text: {
        // The file holds UTF-8: one decode straight into the QString.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    case AttributeType::Integer:
        return qint64(sqlite3_column_int64(stmt, column));
    case AttributeType::Real:
        return sqlite3_column_double(stmt, column);
    case AttributeType::Boolean:
        return sqlite3_column_int64(stmt, column) != 0;
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, column), Qt::UTC);
    case AttributeType::Bytes: {
        const void *blob = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(stmt, column));
    }
    case AttributeType::TextList: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return listFromJson(QByteArray(text, sqlite3_column_bytes(stmt, column)));
    }
    }
    return QVariant();
}

int compareStored(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const bool aNum = a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Double;
    const bool bNum = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Double;
    if (aNum && bNum) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // SQLite's order across storage classes: numbers, then text, then blobs.
    auto rank = [](const QVariant &v) {
        return v.typeId() == QMetaType::QString ? 1 : (v.typeId() == QMetaType::QByteArray ? 2 : 0);
    };
    if (rank(a) != rank(b) || aNum || bNum)
        return rank(a) < rank(b) ? -1 : (rank(a) > rank(b) ? 1 : 0);
    if (a.typeId() == QMetaType::QString)
        return TextFolding::binaryCompare(*static_cast<const QString *>(a.constData()),
                                          *static_cast<const QString *>(b.constData()));
    const QByteArray x = a.toByteArray();
    const QByteArray y = b.toByteArray();
    const int r = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
    if (r)
        return r < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

QString sqlLiteral(AttributeType type, const QVariant &value)
{
    const QVariant stored = toStorage(type, coerce(type, value));
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        return QString::number(stored.toLongLong());
    case QMetaType::Double:
        return QString::number(stored.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QLatin1Char('\'') + stored.toString().replace(QLatin1Char('\''), QLatin1String("''"))
               + QLatin1Char('\'');
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(stored.toByteArray().toHex()));
    default:
        return QStringLiteral("NULL");
    }
}

QString sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
    case AttributeType::TextList:
        return QStringLiteral("TEXT");
    case AttributeType::Real:
        return QStringLiteral("REAL");
    case AttributeType::Bytes:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace StoreValues
