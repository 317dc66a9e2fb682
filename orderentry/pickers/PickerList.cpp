/*
 * Holds the rows, the mark, the search state and the Done flag, while a subclass supplies the
 * request through listing and the cells through rowFor. rebuild fills m_ids and m_listed, which
 * run in parallel so that a row number indexes both, and redraw gives the table a callback instead
 * of finished rows. When the table asks for rows, makeRows loads their objects through readListed
 * and adds the check mark. Changes to the mark and to Done are both announced by markChanged.
 */
#include "orderentry/pickers/PickerList.h"

#include "app/store/SearchText.h"
#include "orderentry/OrderEntryLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

PickerList::PickerList(AppDelegate *app, QObject *parent) : ViewController(app, parent), m_table(new TableModel(this))
{
    connect(m_table, &TableModel::rowActivated, this, [this](int section, int row) {
        // The list lives in section 0, so activations elsewhere are ignored. The call is virtual
        // and reaches the subclass's version.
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
    return listedAt(m_markedRow);
}

ManagedObjectPtr PickerList::listedAt(int row) const
{
    // Also covers the unmarked state, where marked passes -1 and gets null.
    if (row < 0 || row >= m_listed.size())
        return {};
    readListed(row, 1);
    return m_listed.at(row);
}

QList<ManagedObjectPtr> PickerList::listed() const
{
    // Loads every object still missing, which is costly on a long list. Rows that are gone are
    // left out, so a position in the result need not be a row number.
    readListed(0, int(m_listed.size()));
    QList<ManagedObjectPtr> all;
    for (const ManagedObjectPtr &object : std::as_const(m_listed)) {
        if (object)
            all.append(object);
    }
    return all;
}

void PickerList::followStore(ManagedObjectContext *context)
{
    if (!context)
        return;
    connect(context, &ManagedObjectContext::objectsDidChange, this, [this](const StoreChanges &changes) {
        // Until a first request has named an entity, any change triggers a rebuild.
        if (m_listEntity.isEmpty() || changes.touches(m_listEntity))
            rebuild();
    });
}

void PickerList::rebuild()
{
    // The mark stays on its object when a store change refetches the list under it.
    const ManagedObjectPtr before = marked();
    // Cleared only after the marked object was taken above, since marked reads these lists.
    m_ids.clear();
    m_listed.clear();
    const Listing listing = this->listing(SearchText::bounded(m_searchText));
    m_listContext = listing.context;
    if (listing.context && listing.request) {
        m_listEntity = listing.request->entityName();
        QList<QVariantList> none;
        if (listing.context->fetchValues(*listing.request, {}, &m_ids, &none)) {
            // One null placeholder per id: 10,000 ids give 10,000 empty entries, filled as rows
            // are read.
            m_listed = QList<ManagedObjectPtr>(m_ids.size());
        } else {
            // Objects not saved yet are seen only by a fetch of the objects (as is a store that
            // cannot be read, which the fetch then tells).
            QString error;
            m_listed = listing.context->fetch(*listing.request, &error);
            if (!error.isEmpty())
                qCWarning(lcOrderEntry) << "the" << listing.what << "could not be listed:" << error;
            m_ids.clear();
            for (const ManagedObjectPtr &object : std::as_const(m_listed))
                m_ids.append(object->storeId());
        }
    }
    int markedRow = -1;
    if (before) {
        // Looks the object up again because its row may have moved: a mark on row 4 becomes 5 when
        // a row is inserted above it. An object without a store id is searched for by itself, and
        // one no longer listed gives -1.
        markedRow = before->storeId() ? int(m_ids.indexOf(before->storeId())) : int(m_listed.indexOf(before));
    }
    // Compared before the assignment, so markChanged goes out only when the row number really
    // differs.
    const bool moved = markedRow != m_markedRow;
    m_markedRow = markedRow;
    if (m_markedRow < 0 && m_doneEnabled)
        m_doneEnabled = false;
    redraw();
    emit countChanged();
    if (moved)
        emit markChanged();
}

void PickerList::readListed(int first, int count) const
{
    // m_listContext is a QPointer and turns null if the context is destroyed; the entries then
    // stay as they are.
    if (m_listContext)
        m_listContext->readMissing(m_listEntity, m_ids, m_listed, first, count);
}

QList<TableRow> PickerList::makeRows(int first, int count) const
{
    readListed(first, count);
    QList<TableRow> rows;
    rows.reserve(count);
    // Stops at the end of the list: 20 rows asked from row 95 of 100 give 5.
    for (int i = first; i < first + count && i < m_listed.size(); ++i) {
        // A row gone since the list was read shows empty until the change it brings reads it again.
        const ManagedObjectPtr &object = m_listed.at(i);
        TableRow row = object ? rowFor(object) : TableRow();
        if (object)
            row.set(kCheckTag, i == m_markedRow);
        rows.append(row);
    }
    return rows;
}

void PickerList::redraw()
{
    m_table->setRows(int(m_ids.size()), [this](int first, int count) { return makeRows(first, count); });
}

void PickerList::rowTapped(int row)
{
    mark(row);
    setDoneEnabled(true);
}

void PickerList::moveMark(int row)
{
    const int before = m_markedRow;
    // A row outside the list clears the mark instead of being stored.
    m_markedRow = row >= 0 && row < m_listed.size() ? row : -1;
    // A row not made yet is made with the mark where it now is.
    if (before >= 0 && before != m_markedRow && m_table->isRowMade(before))
        m_table->setValue(0, before, kCheckTag, false);
    if (m_markedRow >= 0 && m_table->isRowMade(m_markedRow))
        m_table->setValue(0, m_markedRow, kCheckTag, true);
}

void PickerList::mark(int row)
{
    moveMark(row);
    emit markChanged();
}

void PickerList::setDoneEnabled(bool enabled)
{
    // doneEnabled has markChanged as its notify signal, so that is sent here even when the mark
    // did not move.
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
    if (m_markedRow >= 0)
        moveMark(-1);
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
    // Emptied before the rebuild so that the fetch is no longer narrowed by the text.
    setSearchText(QString());
    m_searching = false;
    emit searchChanged();
    rebuild();
}

void PickerList::searchBarTextDidEndEditing()
{
    // Leaves the text and the rows alone; only Search, Cancel or another rebuild applies what was
    // typed.
    m_searching = false;
    emit searchChanged();
}
