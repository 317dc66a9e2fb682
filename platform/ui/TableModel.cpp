/*
 * Keeps the sections and rows of a table and serves them to a view as one flat list, with m_index
 * turning a flat row into a section and a row within it. Contents arrive whole, or are built in
 * chunks of sections or chunks of rows when first read; choosing one way drops the others. Reads
 * of contents pass through make and makeRow, which fill mutable lists from const methods, while
 * counting rows builds nothing. A change in the number of rows runs in a fixed order: begin call,
 * list change, rebuildIndex, end call, because views read the new count once the end call signals.
 */
#include "platform/ui/TableModel.h"

namespace {
// A QVariantMap has text keys, so tag 601 is found under "601" in the map a delegate receives.
template<typename T> QVariantMap byTag(const TagMap<T> &values)
{
    QVariantMap map;
    for (const auto &[tag, value] : values)
        map.insert(QString::number(tag), value);
    return map;
}
} // namespace

void TableModel::setSections(const QList<TableSection> &sections)
{
    beginResetModel();
    forgetRowBuilder();
    m_sections = sections;
    // With m_pending empty, rowsIn counts the rows really held instead of asking a shape.
    m_shapes.clear();
    m_pending.clear();
    m_builder = nullptr;
    rebuildIndex();
    endResetModel();
    emit countChanged();
}

void TableModel::updateSections(const QList<TableSection> &sections)
{
    // Sections made on demand are compared by their shapes instead (the other setSections).
    bool sameSections = !m_builder && !m_rowBuilder && m_sections.size() == sections.size();
    for (qsizetype s = 0; sameSections && s < sections.size(); ++s) {
        const TableSection &a = m_sections.at(s);
        const TableSection &b = sections.at(s);
        sameSections = a.title == b.title && a.footer == b.footer && a.headerHeight == b.headerHeight;
    }
    // A table with a builder also ends here, so passing it ready-made sections turns it into a
    // plain table.
    if (!sameSections) {
        setSections(sections);
        return;
    }
    for (int s = 0; s < int(sections.size()); ++s) {
        // This copy keeps the old rows readable, while removeRow and insertRow below change the
        // list in m_sections.
        const QList<TableRow> now = m_sections.at(s).rows;
        const QList<TableRow> &next = sections.at(s).rows;
        const auto same = [](const TableRow &a, const TableRow &b) { return a.cellIdentifier == b.cellIdentifier; };
        // Matching looks at cell identifiers only. Going from A B C to A X C gives a head of 1 and
        // a tail of 1, so row 1 is removed and a new row 1 inserted.
        qsizetype head = 0;
        while (head < now.size() && head < next.size() && same(now.at(head), next.at(head)))
            ++head;
        qsizetype tail = 0;
        // Taking head off both limits stops a row from being counted at both ends. From A A to A,
        // head is 1 and no row is left for the tail, so only row 1 goes.
        while (tail < now.size() - head && tail < next.size() - head
               && same(now.at(now.size() - 1 - tail), next.at(next.size() - 1 - tail)))
            ++tail;
        // Removing from the back leaves the positions of the rows still to be removed unchanged.
        for (qsizetype r = now.size() - tail - 1; r >= head; --r)
            removeRow(s, int(r));
        for (qsizetype r = head; r < next.size() - tail; ++r)
            insertRow(s, int(r), next.at(r));
        // Kept rows matched by identifier alone, so their values may differ; each row is written
        // again and signalled as changed.
        for (qsizetype r = 0; r < next.size(); ++r)
            setRow(s, int(r), next.at(r));
    }
}

QList<TableSection> TableModel::sections() const
{
    for (int s = 0; s < m_pending.size(); ++s)
        make(s);
    // The first row of a chunk is enough to have the whole chunk built; chunks already made return
    // at once.
    for (int c = 0; c < m_rowsPending.size(); ++c)
        makeRow(0, c * m_rowChunk);
    return m_sections;
}

void TableModel::setRows(int rows, RowBuilder build, int chunk)
{
    beginResetModel();
    m_shapes.clear();
    m_pending.clear();
    m_builder = nullptr;
    // Row positions are divided by the chunk size, so it must be at least 1.
    m_rowChunk = qMax(1, chunk);
    rows = qMax(0, rows);
    // Rows not made yet are empty ones, which hold nothing of their own.
    m_sections = {TableSection(QString(), QList<TableRow>(rows))};
    // One flag per chunk, rounded up: 70 rows in chunks of 32 give (70 + 31) / 32 = 3 flags, the
    // last one covering 6 rows.
    m_rowsPending = QList<bool>((rows + m_rowChunk - 1) / m_rowChunk, true);
    m_rowBuilder = std::move(build);
    rebuildIndex();
    endResetModel();
    emit countChanged();
}

bool TableModel::isRowMade(int row) const
{
    const int c = row / m_rowChunk;
    // Positions outside the table also count as made, since there is nothing left to build for
    // them.
    return !m_rowBuilder || row < 0 || c >= m_rowsPending.size() || !m_rowsPending[c];
}

void TableModel::makeRow(int section, int row) const
{
    if (section != 0 || !m_rowBuilder || row < 0 || m_sections.isEmpty())
        return;
    const int c = row / m_rowChunk;
    if (c >= m_rowsPending.size() || !m_rowsPending[c])
        return;
    QList<TableRow> &rows = m_sections[0].rows;
    const int first = c * m_rowChunk;
    // The last chunk may be short: with 70 rows and chunks of 32, chunk 2 starts at row 64 and
    // asks for 6 rows.
    const int count = qMin(m_rowChunk, int(rows.size()) - first);
    // Marked first: a builder that reads the table again meets these rows as made.
    m_rowsPending[c] = false;
    const QList<TableRow> made = m_rowBuilder(first, count);
    // Surplus rows from the builder are ignored and lacking ones stay empty, so the row count, and
    // with it m_index, does not move.
    for (int i = 0; i < count; ++i)
        rows[first + i] = i < made.size() ? made[i] : TableRow();
}

void TableModel::makeAllRows()
{
    // Chunks are found by row position. An insertion or removal would shift rows into other
    // chunks, so everything is built before either happens.
    for (int c = 0; c < m_rowsPending.size(); ++c)
        makeRow(0, c * m_rowChunk);
    forgetRowBuilder();
}

void TableModel::forgetRowBuilder()
{
    // Rows not built yet stay empty after this. Call it only when the rows are all made or about
    // to be replaced.
    m_rowBuilder = nullptr;
    m_rowsPending.clear();
}

void TableModel::setSections(const QList<SectionShape> &shapes, SectionBuilder build, int chunk)
{
    m_chunk = qMax(1, chunk);
    // Only a table that already has a section builder can be compared by shape. The copy also
    // outlives the cutting of m_shapes further down.
    const QList<SectionShape> old = m_builder ? m_shapes : QList<SectionShape>();
    if (old.isEmpty() || shapes.isEmpty()) {
        beginResetModel();
        forgetRowBuilder();
        m_builder = std::move(build);
        m_shapes = shapes;
        // A section not made yet holds no rows: its shape says how many it will have.
        m_sections = QList<TableSection>(shapes.size());
        m_pending = QList<bool>(shapes.size(), true);
        rebuildIndex();
        endResetModel();
        emit countChanged();
        return;
    }
    // The sections alike at both ends stay; the part between is removed and inserted anew.
    qsizetype head = 0;
    // Say A, B, C, D with 2, 3, 1 and 4 rows become A, X, D with 2, 5 and 4. Head and tail are
    // both 1, so B and C leave and X comes in.
    while (head < old.size() && head < shapes.size() && old[head] == shapes[head])
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < shapes.size() - head
           && old[old.size() - 1 - tail] == shapes[shapes.size() - 1 - tail])
        ++tail;
    // In that example the differing part starts at flat row 2, with 4 old rows (2 to 5) to remove
    // and 5 new ones (2 to 6) to insert.
    int firstFlat = 0;
    for (qsizetype s = 0; s < head; ++s)
        firstFlat += old[s].rows;
    int oldRows = 0;
    for (qsizetype s = head; s < old.size() - tail; ++s)
        oldRows += old[s].rows;
    int newRows = 0;
    for (qsizetype s = head; s < shapes.size() - tail; ++s)
        newRows += shapes[s].rows;

    m_builder = std::move(build);
    // The lists are put together in one pass each: sections inserted or removed one by one moved
    // the rest of a long list every time.
    const qsizetype removed = old.size() - tail - head;
    // Works on any of the three parallel lists, which must stay the same length and order because
    // one section index is used for all of them.
    const auto withoutMiddle = [&](auto &list) {
        std::remove_reference_t<decltype(list)> kept;
        kept.reserve(head + tail);
        kept.append(list.mid(0, head));
        kept.append(list.mid(head + removed));
        list = std::move(kept);
    };
    // Qt needs a last row no smaller than the first, so a part without rows is changed with no row
    // signals at all.
    if (oldRows > 0)
        beginRemoveRows({}, firstFlat, firstFlat + oldRows - 1);
    withoutMiddle(m_sections);
    withoutMiddle(m_pending);
    withoutMiddle(m_shapes);
    if (oldRows > 0) {
        rebuildIndex();
        endRemoveRows();
    }
    if (newRows > 0)
        beginInsertRows({}, firstFlat, firstFlat + newRows - 1);
    // The lists now hold just the head and the tail, so the new sections go in at position head.
    const qsizetype added = shapes.size() - tail - head;
    QList<TableSection> sections;
    sections.reserve(shapes.size());
    sections.append(m_sections.mid(0, head));
    sections.resize(head + added);
    sections.append(m_sections.mid(head));
    m_sections = std::move(sections);
    QList<bool> pending;
    pending.reserve(shapes.size());
    pending.append(m_pending.mid(0, head));
    // New sections begin as pending, which makes rowsIn take their size from the shapes.
    pending.resize(head + added, true);
    pending.append(m_pending.mid(head));
    m_pending = std::move(pending);
    m_shapes = shapes;
    rebuildIndex();
    if (newRows > 0)
        endInsertRows();
    // What the kept sections show is made again when read.
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        // The new builder may give other contents for an equal shape, so what the previous one
        // made is dropped.
        if (!m_pending[s]) {
            m_sections[s] = TableSection();
            m_pending[s] = true;
        }
    }
    if (!m_index.isEmpty())
        emit dataChanged(index(0), index(int(m_index.size()) - 1));
    if (oldRows != newRows)
        emit countChanged();
}

int TableModel::rowsIn(int section) const
{
    // A pending section holds no rows of its own, so its count is the announced one, with a
    // negative number taken as 0. Callers check the section's range first.
    if (section < m_pending.size() && m_pending[section])
        return qMax(0, m_shapes[section].rows);
    return int(m_sections.at(section).rows.size());
}

bool TableModel::isSectionMade(int section) const
{
    // A plain table has no pending flags, so each section it holds counts as made.
    return section >= 0 && section < m_sections.size() && !(section < m_pending.size() && m_pending[section]);
}

void TableModel::make(int section) const
{
    // Positions out of range are ignored here, which lets callers ask for a section before doing
    // their own range check.
    if (section < 0 || section >= m_pending.size() || !m_pending[section] || !m_builder)
        return;
    // The chunk is aligned, so neighbours drawn together are made by one call.
    const int first = section - section % m_chunk;
    // With 40 sections in chunks of 16, asking for section 37 starts at 37 - 5 = 32 and builds the
    // 8 that remain.
    const int count = qMin(m_chunk, int(m_pending.size()) - first);
    const QList<TableSection> made = m_builder(first, count);
    for (int i = 0; i < count; ++i) {
        const int s = first + i;
        // A section already made keeps its rows, along with changes set on them.
        if (!m_pending[s])
            continue;
        TableSection built = i < made.size() ? made[i] : TableSection();
        // m_index was laid out from the announced count, so the rows must match it: 5 built for 3
        // announced are cut to 3, and 1 built is filled up with two empty rows.
        built.rows.resize(qMax(0, m_shapes[s].rows));
        m_sections[s] = std::move(built);
        m_pending[s] = false;
    }
}

void TableModel::rebuildIndex()
{
    // Sections of 2, 0 and 1 rows give (0,0), (0,1), (2,0): an empty section has no flat row.
    // Sizes come from rowsIn, so nothing is built.
    m_index.clear();
    for (int s = 0; s < m_sections.size(); ++s)
        for (int r = 0, rows = rowsIn(s); r < rows; ++r)
            m_index.append({s, r});
}

bool TableModel::valid(int section, int row) const
{
    // A section, or a row, is made before anything reads or changes it.
    make(section);
    // A table has a section builder or a row builder, not both, so at most one of these two calls
    // does any building.
    makeRow(section, row);
    return section >= 0 && section < m_sections.size() && row >= 0 && row < m_sections.at(section).rows.size();
}

int TableModel::rowCount(int section) const
{
    // Answers from the announced size, so asking for a count does not build the section.
    return section >= 0 && section < m_sections.size() ? rowsIn(section) : 0;
}

TableRow TableModel::row(int section, int row) const
{
    return valid(section, row) ? m_sections.at(section).rows.at(row) : TableRow{};
}

int TableModel::flatIndex(int section, int row) const
{
    if (!valid(section, row))
        return -1;
    // For sections of 2 and 3 rows, (1, 1) is 1 + 2 = 3. Only the asked section is built; those
    // before it are merely counted.
    int flat = row;
    for (int s = 0; s < section; ++s)
        flat += rowsIn(s);
    return flat;
}

void TableModel::emitRowChanged(int section, int row)
{
    // The position must already have passed valid; a flat index of -1 would give an invalid model
    // index. No roles are listed, so views read all of them again.
    const QModelIndex changed = index(flatIndex(section, row));
    emit dataChanged(changed, changed);
}

bool TableModel::setRow(int section, int row, const TableRow &value)
{
    // Building comes before writing, otherwise the chunk made later would overwrite the new row.
    if (!valid(section, row))
        return false;
    m_sections[section].rows[row] = value;
    emitRowChanged(section, row);
    return true;
}

bool TableModel::setValue(int section, int row, int tag, const QVariant &value)
{
    if (!valid(section, row))
        return false;
    m_sections[section].rows[row].values.insert(tag, value);
    emitRowChanged(section, row);
    return true;
}

bool TableModel::setTagEnabled(int section, int row, int tag, bool enabled)
{
    if (!valid(section, row))
        return false;
    m_sections[section].rows[row].enabled.insert(tag, enabled);
    emitRowChanged(section, row);
    return true;
}

bool TableModel::setTagHidden(int section, int row, int tag, bool hidden)
{
    if (!valid(section, row))
        return false;
    m_sections[section].rows[row].hidden.insert(tag, hidden);
    emitRowChanged(section, row);
    return true;
}

bool TableModel::insertRow(int section, int row, const TableRow &value)
{
    // The section has to hold its real rows before one is added, or the later build would replace
    // them.
    make(section);
    makeAllRows();
    // valid does not fit here, since row may be one past the last, which appends; an empty section
    // accepts row 0.
    if (section < 0 || section >= m_sections.size() || row < 0 || row > m_sections.at(section).rows.size())
        return false;
    // Counted by hand because flatIndex answers -1 for a row that does not exist yet.
    int flat = row;
    for (int s = 0; s < section; ++s)
        flat += rowsIn(s);
    beginInsertRows({}, flat, flat);
    m_sections[section].rows.insert(row, value);
    rebuildIndex();
    endInsertRows();
    emit countChanged();
    emitSectionChanged(section);
    return true;
}

bool TableModel::removeRow(int section, int row)
{
    makeAllRows();
    // This is also the range check, and it builds the section if it was still pending.
    const int flat = flatIndex(section, row);
    if (flat < 0)
        return false;
    beginRemoveRows({}, flat, flat);
    m_sections[section].rows.removeAt(row);
    rebuildIndex();
    endRemoveRows();
    emit countChanged();
    // When the last remaining row has gone, flatIndex finds no row 0 and this signals nothing.
    emitSectionChanged(section);
    return true;
}

// Which row of a section is first or last (where its header and footer are drawn) follows the rows.
void TableModel::emitSectionChanged(int section)
{
    const int first = flatIndex(section, 0);
    if (first >= 0)
        emit dataChanged(index(first), index(first + rowCount(section) - 1), {RowInSectionRole, LastInSectionRole});
}

bool TableModel::setSectionTitle(int section, const QString &title)
{
    // Built first, because a section made later would bring its own title and replace this one.
    make(section);
    if (section < 0 || section >= m_sections.size())
        return false;
    m_sections[section].title = title;
    const int first = flatIndex(section, 0);
    // Each row reports its section's title, so all rows of the section are marked. A section
    // without rows just stores the title.
    if (first >= 0) {
        const int last = first + rowCount(section) - 1;
        emit dataChanged(index(first), index(last), {SectionTitleRole});
    }
    return true;
}

QString TableModel::sectionTitle(int section) const
{
    // The title comes from the builder, so reading it may build the whole chunk around this
    // section.
    make(section);
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).title : QString();
}

QString TableModel::sectionFooter(int section) const
{
    make(section);
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).footer : QString();
}

qreal TableModel::sectionHeaderHeight(int section) const
{
    make(section);
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).headerHeight : -1;
}

int TableModel::sectionOf(int flatRow) const
{
    return flatRow >= 0 && flatRow < m_index.size() ? m_index.at(flatRow).section : -1;
}

int TableModel::rowOf(int flatRow) const
{
    return flatRow >= 0 && flatRow < m_index.size() ? m_index.at(flatRow).row : -1;
}

QVariant TableModel::value(int flatRow, int tag) const
{
    // Once the flat row is in range, its position comes from m_index, so after building the row
    // can be read without another check. An unset tag gives an invalid QVariant.
    if (flatRow < 0 || flatRow >= m_index.size())
        return {};
    const Position p = m_index.at(flatRow);
    make(p.section);
    makeRow(p.section, p.row);
    return m_sections.at(p.section).rows.at(p.row).values.value(tag);
}

void TableModel::activate(int flatRow)
{
    // A flat row outside the table is dropped without a signal. Nothing is built here; the
    // receiver gets only the position.
    if (flatRow >= 0 && flatRow < m_index.size())
        emit rowActivated(m_index.at(flatRow).section, m_index.at(flatRow).row);
}

void TableModel::activateView(int flatRow, int tag)
{
    if (flatRow >= 0 && flatRow < m_index.size())
        emit viewActivated(m_index.at(flatRow).section, m_index.at(flatRow).row, tag);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning an actual row, has no children.
    return parent.isValid() ? 0 : count();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Position p = m_index.at(index.row());
    // These roles need just the position and the row counts. Answering them first lets a view
    // group its rows into sections without building any contents.
    switch (role) {
    case SectionRole:
        return p.section;
    case SectionKeyRole:
        // ListView groups by a text; the index keeps two sections with the same title apart.
        return QString::number(p.section);
    case RowInSectionRole:
        return p.row;
    case LastInSectionRole:
        return p.row == rowsIn(p.section) - 1;
    default:
        break;
    }
    // The roles from here on read contents, so the section or row is built now.
    make(p.section);
    makeRow(p.section, p.row);
    const TableRow &r = m_sections.at(p.section).rows.at(p.row);
    switch (role) {
    case CellIdentifierRole:
        return r.cellIdentifier;
    case SectionRole:
        return p.section;
    case SectionKeyRole:
        // ListView groups by a text; the index keeps two sections with the same title apart.
        return QString::number(p.section);
    case SectionTitleRole:
        return m_sections.at(p.section).title;
    case RowInSectionRole:
        return p.row;
    case ValuesRole:
        // The map is put together anew at each read, so a delegate gets a copy and cannot change
        // the row through it.
        return byTag(r.values);
    case EnabledRole:
        return byTag(r.enabled);
    case HiddenRole:
        return byTag(r.hidden);
    case RowHeightRole:
        return r.height;
    case SectionFooterRole:
        return m_sections.at(p.section).footer;
    case SectionHeaderHeightRole:
        return m_sections.at(p.section).headerHeight;
    case LastInSectionRole:
        return p.row == rowsIn(p.section) - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> TableModel::roleNames() const
{
    // Delegates bind to these names, so renaming one here means renaming it in the QML as well.
    // The list replaces the base model's names instead of adding to them.
    return {{CellIdentifierRole, "cellIdentifier"},
            {SectionRole, "section"},
            {SectionKeyRole, "sectionKey"},
            {SectionTitleRole, "sectionTitle"},
            {RowInSectionRole, "rowInSection"},
            {ValuesRole, "values"},
            {EnabledRole, "enabledTags"},
            {HiddenRole, "hiddenTags"},
            {RowHeightRole, "rowHeight"},
            {SectionFooterRole, "sectionFooter"},
            {SectionHeaderHeightRole, "sectionHeaderHeight"},
            {LastInSectionRole, "lastInSection"}};
}
