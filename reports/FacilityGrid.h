#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The cells of the orders-by-facility grid as a table the view builds only where it shows: one
// row per record (or the one title row), one column per field. Texts only.
class FacilityGrid : public QAbstractTableModel
{
    Q_OBJECT
public:
    FacilityGrid(int columns, QObject *parent = nullptr);

    // Replaces every row at once (one reset).
    void setRows(QList<QStringList> rows);
    const QList<QStringList> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Per column the width its widest text needs in `font`, with `padding`, and at least
    // `minimum`: each text is measured only when it could be wider than the width found so far.
    static QList<double> widths(const QList<QStringList> &rows, int columns, const QFont &font, double padding,
                                QList<double> minimum);

private:
    int m_columns;
    QList<QStringList> m_rows;
};
