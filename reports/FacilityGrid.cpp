/*
 * Serves rows of text as a read-only table whose column count is fixed at construction, and works
 * out column widths from text. New rows replace the old ones as a whole. The width calculation
 * uses only its arguments, so it can run before the model is filled.
 */
#include "reports/FacilityGrid.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

FacilityGrid::FacilityGrid(int columns, QObject *parent) : QAbstractTableModel(parent), m_columns(columns) {}

void FacilityGrid::setRows(QList<QStringList> rows)
{
    // The swap must sit between the two reset calls, so that views drop indexes into the old rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FacilityGrid::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FacilityGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant FacilityGrid::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    // A row shorter than the table yields an empty string here.
    return m_rows.at(index.row()).value(index.column());
}

QHash<int, QByteArray> FacilityGrid::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")}};
}

QList<double> FacilityGrid::widths(const QList<QStringList> &rows, int columns, const QFont &font, double padding,
                                   QList<double> minimum)
{
    const QFontMetricsF metrics(font);
    // No text is wider than its characters at the font's widest advance: most need no measuring.
    const double widest = metrics.maxWidth();
    // Missing minimums start at 0 and surplus ones are dropped.
    minimum.resize(columns, 0.0);
    for (int c = 0; c < columns; ++c) {
        double width = minimum.at(c);
        for (const QStringList &row : rows) {
            if (c >= row.size())
                continue;
            const QString &text = row.at(c);
            // With widest 20, padding 10 and width 100, four characters need at most 90 and are
            // skipped; five could need 110 and are measured.
            if (text.isEmpty() || double(text.size()) * widest + padding <= width)
                continue;
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
        minimum[c] = width;
    }
    return minimum;
}
