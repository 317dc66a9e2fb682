#include "platform/ui/TableModel.h"

namespace {
QVariantMap byTag(const QHash<int, QVariant> &values)
{
    QVariantMap map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

QVariantMap byTag(const QHash<int, bool> &flags)
{
    QVariantMap map;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}
} // namespace

void TableModel::setSections(const QList<TableSection> &sections)
{
    beginResetModel();
    m_sections = sections;
    rebuildIndex();
    endResetModel();
    emit countChanged();
}

void TableModel::updateSections(const QList<TableSection> &sections)
{
    bool sameSections = m_sections.size() == sections.size();
    for (qsizetype s = 0; sameSections && s < sections.size(); ++s) {
        const TableSection &a = m_sections.at(s);
        const TableSection &b = sections.at(s);
        sameSections = a.title == b.title && a.footer == b.footer && a.headerHeight == b.headerHeight;
    }
    if (!sameSections) {
        setSections(sections);
        return;
    }
    for (int s = 0; s < int(sections.size()); ++s) {
        const QList<TableRow> now = m_sections.at(s).rows;
        const QList<TableRow> &next = sections.at(s).rows;
        const auto same = [](const TableRow &a, const TableRow &b) { return a.cellIdentifier == b.cellIdentifier; };
        qsizetype head = 0;
        while (head < now.size() && head < next.size() && same(now.at(head), next.at(head)))
            ++head;
        qsizetype tail = 0;
        while (tail < now.size() - head && tail < next.size() - head
               && same(now.at(now.size() - 1 - tail), next.at(next.size() - 1 - tail)))
            ++tail;
        for (qsizetype r = now.size() - tail - 1; r >= head; --r)
            removeRow(s, int(r));
        for (qsizetype r = head; r < next.size() - tail; ++r)
            insertRow(s, int(r), next.at(r));
        for (qsizetype r = 0; r < next.size(); ++r)
            setRow(s, int(r), next.at(r));
    }
}

void TableModel::rebuildIndex()
{
    m_index.clear();
    for (int s = 0; s < m_sections.size(); ++s)
        for (int r = 0; r < m_sections.at(s).rows.size(); ++r)
            m_index.append({s, r});
}

bool TableModel::valid(int section, int row) const
{
    return section >= 0 && section < m_sections.size() && row >= 0 && row < m_sections.at(section).rows.size();
}

int TableModel::rowCount(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).rows.size()) : 0;
}

TableRow TableModel::row(int section, int row) const
{
    return valid(section, row) ? m_sections.at(section).rows.at(row) : TableRow{};
}

int TableModel::flatIndex(int section, int row) const
{
    if (!valid(section, row))
        return -1;
    int flat = row;
    for (int s = 0; s < section; ++s)
        flat += int(m_sections.at(s).rows.size());
    return flat;
}

void TableModel::emitRowChanged(int section, int row)
{
    const QModelIndex changed = index(flatIndex(section, row));
    emit dataChanged(changed, changed);
}

bool TableModel::setRow(int section, int row, const TableRow &value)
{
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
    if (section < 0 || section >= m_sections.size() || row < 0 || row > m_sections.at(section).rows.size())
        return false;
    int flat = row;
    for (int s = 0; s < section; ++s)
        flat += int(m_sections.at(s).rows.size());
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
    const int flat = flatIndex(section, row);
    if (flat < 0)
        return false;
    beginRemoveRows({}, flat, flat);
    m_sections[section].rows.removeAt(row);
    rebuildIndex();
    endRemoveRows();
    emit countChanged();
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
    if (section < 0 || section >= m_sections.size())
        return false;
    m_sections[section].title = title;
    const int first = flatIndex(section, 0);
    if (first >= 0) {
        const int last = first + rowCount(section) - 1;
        emit dataChanged(index(first), index(last), {SectionTitleRole});
    }
    return true;
}

QString TableModel::sectionTitle(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).title : QString();
}

QString TableModel::sectionFooter(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).footer : QString();
}

qreal TableModel::sectionHeaderHeight(int section) const
{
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
    if (flatRow < 0 || flatRow >= m_index.size())
        return {};
    const Position p = m_index.at(flatRow);
    return m_sections.at(p.section).rows.at(p.row).values.value(tag);
}

void TableModel::activate(int flatRow)
{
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
    return parent.isValid() ? 0 : count();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Position p = m_index.at(index.row());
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
        return p.row == m_sections.at(p.section).rows.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> TableModel::roleNames() const
{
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
