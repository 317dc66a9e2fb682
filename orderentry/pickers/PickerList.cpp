#include "orderentry/pickers/PickerList.h"

#include <QCoreApplication>

PickerList::PickerList(AppDelegate *app, QObject *parent) : ViewController(app, parent), m_table(new TableModel(this))
{
    connect(m_table, &TableModel::rowActivated, this, [this](int section, int row) {
        if (section == 0)
            rowTapped(row);
    });
}

QString PickerList::cancelTitle() const
{
    return QCoreApplication::translate("Pickers", "Cancel");
}

QString PickerList::doneTitle() const
{
    return QCoreApplication::translate("Pickers", "Done");
}

ManagedObjectPtr PickerList::marked() const
{
    return m_markedRow >= 0 && m_markedRow < m_listed.size() ? m_listed.at(m_markedRow) : ManagedObjectPtr();
}

void PickerList::rebuild()
{
    // The mark stays on its object when a store change refetches the list under it.
    const ManagedObjectPtr before = marked();
    m_listed = fetchList(m_searchText);
    const int markedRow = before ? int(m_listed.indexOf(before)) : -1;
    const bool moved = markedRow != m_markedRow;
    m_markedRow = markedRow;
    if (m_markedRow < 0 && m_doneEnabled)
        m_doneEnabled = false;
    redraw();
    emit countChanged();
    if (moved)
        emit markChanged();
}

void PickerList::redraw()
{
    QList<TableRow> rows;
    rows.reserve(m_listed.size());
    for (int i = 0; i < int(m_listed.size()); ++i) {
        TableRow row = rowFor(m_listed.at(i));
        row.set(kCheckTag, i == m_markedRow);
        rows.append(row);
    }
    m_table->setSections({TableSection(QString(), rows)});
}

void PickerList::rowTapped(int row)
{
    mark(row);
    setDoneEnabled(true);
}

void PickerList::mark(int row)
{
    m_markedRow = row >= 0 && row < m_listed.size() ? row : -1;
    redraw();
    emit markChanged();
}

void PickerList::setDoneEnabled(bool enabled)
{
    m_doneEnabled = enabled;
    emit markChanged();
}

void PickerList::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchChanged();
}

void PickerList::searchBarTextDidBeginEditing()
{
    m_searching = true;
    emit searchChanged();
    // A search clears the mark: nothing stays selected that the rep may no longer see.
    if (m_markedRow >= 0) {
        m_markedRow = -1;
        redraw();
    }
    setDoneEnabled(false);
}

void PickerList::searchBar_textDidChange(const QString &text)
{
    setSearchText(text);
}

void PickerList::searchBarSearchButtonClicked()
{
    m_searching = false;
    emit searchChanged();
    rebuild();
}

void PickerList::searchBarCancelButtonClicked()
{
    setSearchText(QString());
    m_searching = false;
    emit searchChanged();
    rebuild();
}

void PickerList::searchBarTextDidEndEditing()
{
    m_searching = false;
    emit searchChanged();
}
