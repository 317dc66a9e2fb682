#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

// What a row holds by view tag. A row names a handful of tags: they stand side by side in one
// small block, in the order they were first set (a hash took a table of 48 entries for each row,
// some 2 KB, and a screen of 800 lines builds every row at once).
template<typename T> class TagMap
{
public:
    using Entry = std::pair<int, T>;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(int tag) const { return find(tag) >= 0; }
    T value(int tag, const T &fallback = T()) const
    {
        const qsizetype at = find(tag);
        return at >= 0 ? m_entries.at(at).second : fallback;
    }
    void insert(int tag, const T &value) { (*this)[tag] = value; }
    T &operator[](int tag)
    {
        const qsizetype at = find(tag);
        if (at >= 0)
            return m_entries[at].second;
        m_entries.append({tag, T()});
        return m_entries.last().second;
    }
    qsizetype remove(int tag)
    {
        const qsizetype at = find(tag);
        if (at < 0)
            return 0;
        m_entries.remove(at);
        return 1;
    }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    // The same tags with the same values, whatever order they were set in.
    friend bool operator==(const TagMap &a, const TagMap &b)
    {
        if (a.size() != b.size())
            return false;
        for (const Entry &entry : a.m_entries) {
            const qsizetype at = b.find(entry.first);
            if (at < 0 || !(b.m_entries.at(at).second == entry.second))
                return false;
        }
        return true;
    }
    friend bool operator!=(const TagMap &a, const TagMap &b) { return !(a == b); }

private:
    qsizetype find(int tag) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).first == tag)
                return i;
        return -1;
    }

    QList<Entry> m_entries;
};

// One row of a table: the prototype it is drawn with (cell identifier), the values of its views
// by their numeric view tags (601, 602, ...), which of those views are disabled or hidden, and its height.
struct TableRow
{
    QString cellIdentifier;
    TagMap<QVariant> values;
    TagMap<bool> enabled; // a tag not listed is enabled
    TagMap<bool> hidden;  // a tag not listed is shown
    qreal height = 44;
    QVariant payload; // what the screen keeps with the row (an object id, a record); never drawn

    TableRow &set(int tag, const QVariant &value)
    {
        values.insert(tag, value);
        return *this;
    }
};

struct TableSection
{
    TableSection() = default;
    TableSection(QString sectionTitle, QList<TableRow> sectionRows = {})
        : title(std::move(sectionTitle)), rows(std::move(sectionRows))
    {
    }

    QString title;
    QList<TableRow> rows;
    QString footer;          // drawn under the section's last row when not empty
    qreal headerHeight = -1; // points; negative: the header's own height
};

// Sections of rows for a table screen, flattened into one list for a QML view; every flat row
// knows its section and its row within it, the way the screens address rows.
class TableModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens make their table models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY countChanged)
public:
    // The views of the cell an identifier without its own delegate gets (DefaultCell.qml): a title
    // and, below it, a detail.
    enum DefaultCellTag : int { DefaultTitleTag = 601, DefaultDetailTag = 602 };
    Q_ENUM(DefaultCellTag)

    enum Roles {
        CellIdentifierRole = Qt::UserRole + 1,
        SectionRole,
        SectionKeyRole,
        SectionTitleRole,
        RowInSectionRole,
        ValuesRole,
        EnabledRole,
        HiddenRole,
        RowHeightRole,
        SectionFooterRole,
        SectionHeaderHeightRole,
        LastInSectionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setSections(const QList<TableSection> &sections);
    // Puts these sections in place of the current ones with the fewest row changes, so that a view
    // keeps its place and the cells being touched: rows of the same cell identifier at a section's
    // start and end are redrawn in place, the rows between them removed and inserted. A change of
    // the sections themselves (their count, titles, footers or header heights) resets the table.
    void updateSections(const QList<TableSection> &sections);
    // Every section (those not made yet are made now).
    QList<TableSection> sections() const;

    // A section known by its key and its number of rows before it is made.
    struct SectionShape
    {
        QVariant key;
        int rows = 0;
        bool operator==(const SectionShape &o) const { return rows == o.rows && key == o.key; }
    };
    // Makes the sections [first, first + count), each with the rows its shape announced.
    using SectionBuilder = std::function<QList<TableSection>(int first, int count)>;
    // Sections made when first read (drawn, or asked for by section and row), `chunk` at a time
    // around the one asked for. A section made with another number of rows than announced is cut
    // or filled with empty rows. When the table already holds keyed sections, those before and
    // after the part that differs keep their rows in the view (they are only marked changed and
    // made again when read), so a view keeps its place; otherwise the table is reset.
    void setSections(const QList<SectionShape> &shapes, SectionBuilder build, int chunk = 16);
    // True once a section's rows are made.
    bool isSectionMade(int section) const;

    // Makes the rows [first, first + count) of a one-section table.
    using RowBuilder = std::function<QList<TableRow>(int first, int count)>;
    // One untitled section of `rows` rows, made when first read, `chunk` at a time around the one
    // asked for (a long list of which a few rows are ever drawn). Inserting or removing a row makes
    // them all first.
    void setRows(int rows, RowBuilder build, int chunk = 32);
    // True once the row at (0, row) of such a table is made (every row of any other table).
    bool isRowMade(int row) const;

    int count() const { return int(m_index.size()); }
    int sectionCount() const { return int(m_sections.size()); }
    int rowCount(int section) const;
    // The row at (section, row); an empty row when out of range.
    TableRow row(int section, int row) const;

    // Each returns false and changes nothing when (section, row) is out of range.
    bool setRow(int section, int row, const TableRow &value);
    bool setValue(int section, int row, int tag, const QVariant &value);
    bool setTagEnabled(int section, int row, int tag, bool enabled);
    bool setTagHidden(int section, int row, int tag, bool hidden);
    bool insertRow(int section, int row, const TableRow &value); // row may equal rowCount(section)
    bool removeRow(int section, int row);
    bool setSectionTitle(int section, const QString &title);

    Q_INVOKABLE QString sectionTitle(int section) const;
    Q_INVOKABLE QString sectionFooter(int section) const;
    // Negative when the section's header takes its own height.
    Q_INVOKABLE qreal sectionHeaderHeight(int section) const;
    // Flat index of (section, row), or -1.
    Q_INVOKABLE int flatIndex(int section, int row) const;
    Q_INVOKABLE int sectionOf(int flatRow) const;
    Q_INVOKABLE int rowOf(int flatRow) const;
    Q_INVOKABLE QVariant value(int flatRow, int tag) const;

    // The view reports touches; the screen answers through the signals.
    Q_INVOKABLE void activate(int flatRow);
    Q_INVOKABLE void activateView(int flatRow, int tag);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void rowActivated(int section, int row);
    void viewActivated(int section, int row, int tag);

private:
    struct Position
    {
        int section;
        int row;
    };
    void rebuildIndex();
    // The rows of a section, made or announced by its shape.
    int rowsIn(int section) const;
    // Makes the chunk of sections around `section` when it is not made yet.
    void make(int section) const;
    // Makes the chunk of rows around (section, row) of a table of rows made when read.
    void makeRow(int section, int row) const;
    // Makes every row still to make and forgets how.
    void makeAllRows();
    void forgetRowBuilder();
    bool valid(int section, int row) const;
    void emitRowChanged(int section, int row);
    void emitSectionChanged(int section);

    mutable QList<TableSection> m_sections;
    QList<Position> m_index;
    // Keyed sections: their shapes, which are still to make, and how.
    QList<SectionShape> m_shapes;
    mutable QList<bool> m_pending;
    SectionBuilder m_builder;
    int m_chunk = 16;
    // A one-section table of rows made when read: which chunks of rows are still to make, and how.
    mutable QList<bool> m_rowsPending;
    RowBuilder m_rowBuilder;
    int m_rowChunk = 32;
};
