#pragma once

#include "app/ViewController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ManagedObjectContext;

// What the three pickers of the order screen share: a searchable list with one marked row (a check
// mark) and a Done that stays off until a row is marked. The search text is kept as it is typed and
// applied only by Search, a scope change or Cancel; beginning a search drops the mark. A list of
// ten thousand HCPs opens at once: it reads the objects' ids first, and the objects and their rows
// as the rows are drawn.
class PickerList : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A picker's base")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    Q_PROPERTY(int markedRow READ markedRow NOTIFY markChanged)
    Q_PROPERTY(bool doneEnabled READ doneEnabled NOTIFY markChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QStringList scopeTitles READ scopeTitles CONSTANT)
    Q_PROPERTY(int selectedScope READ selectedScope NOTIFY searchChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)

public:
    // The views of a row: title, detail and the check mark (a bool); PickerView.qml reads them as
    // PickerList.TitleTag and so on.
    enum ViewTag : int { TitleTag = 601, DetailTag = 602, CheckTag = 603 };
    Q_ENUM(ViewTag)
    static constexpr int kTitleTag = TitleTag;
    static constexpr int kDetailTag = DetailTag;
    static constexpr int kCheckTag = CheckTag;

    explicit PickerList(AppDelegate *app, QObject *parent = nullptr);

    TableModel *table() const { return m_table; }
    QString searchText() const { return m_searchText; }
    bool searching() const { return m_searching; }
    // The marked row (row in section 0), or -1.
    int markedRow() const { return m_markedRow; }
    bool doneEnabled() const { return m_doneEnabled; }
    QString cancelTitle() const;
    QString doneTitle() const;
    virtual QString title() const = 0;
    virtual QString placeholder() const = 0;
    // The search bar's scope buttons; none by default.
    virtual QStringList scopeTitles() const { return {}; }
    virtual int selectedScope() const { return 0; }
    // A count shown under the bar; none by default.
    virtual QString countText() const { return {}; }
    // The listed objects: their number, one by its row (null for a row gone since the list was
    // read), and all of them in the table's order (read now).
    int listedCount() const { return int(m_ids.size()); }
    ManagedObjectPtr listedAt(int row) const;
    QList<ManagedObjectPtr> listed() const;
    // The object of the marked row, or null.
    ManagedObjectPtr marked() const;

    // The search bar.
    Q_INVOKABLE void searchBarTextDidBeginEditing();
    Q_INVOKABLE void searchBar_textDidChange(const QString &text);
    Q_INVOKABLE void searchBarSearchButtonClicked();
    Q_INVOKABLE void searchBarCancelButtonClicked();
    Q_INVOKABLE void searchBarTextDidEndEditing();
    Q_INVOKABLE virtual void searchBar_selectedScopeButtonIndexDidChange(int scope) { Q_UNUSED(scope) }
    // The bar's buttons.
    Q_INVOKABLE virtual void done() = 0;
    Q_INVOKABLE virtual void cancel() = 0;
    // Rows that a swipe deletes; none by default.
    Q_INVOKABLE virtual bool tableView_canEditRowAtIndexPath(int section, int row) const
    {
        Q_UNUSED(section)
        Q_UNUSED(row)
        return false;
    }
    Q_INVOKABLE virtual void tableView_commitEditingStyle_forRowAtIndexPath(int section, int row)
    {
        Q_UNUSED(section)
        Q_UNUSED(row)
    }

    // The list fetched anew with the search text (and scope).
    void rebuild();

signals:
    void searchChanged();
    void markChanged();
    void countChanged();

protected:
    // What to list for the text: the request and the context it reads; no request when there is
    // nothing to list. `what` names the rows in the log when the store cannot be read.
    struct Listing
    {
        ManagedObjectContext *context = nullptr;
        std::optional<FetchRequest> request;
        const char *what = "rows";
    };
    virtual Listing listing(const QString &text) = 0;
    virtual TableRow rowFor(const ManagedObjectPtr &object) const = 0;
    // The list is read again when a save of `context` touches what it lists.
    void followStore(ManagedObjectContext *context);
    // A row tapped: the base marks it; a picker may also empty the search text.
    virtual void rowTapped(int row);
    void mark(int row);
    void setDoneEnabled(bool enabled);
    void setSearchText(const QString &text);
    void redraw();

private:
    // Reads the objects of rows [first, first + count) not read yet.
    void readListed(int first, int count) const;
    QList<TableRow> makeRows(int first, int count) const;
    // Moves the check mark, redrawing only the two rows.
    void moveMark(int row);

    TableModel *m_table;
    QPointer<ManagedObjectContext> m_listContext;
    QString m_listEntity;
    QList<qint64> m_ids;                      // store ids, in the table's order
    mutable QList<ManagedObjectPtr> m_listed; // as many as m_ids; null until read
    QString m_searchText;
    bool m_searching = false;
    int m_markedRow = -1;
    bool m_doneEnabled = false;
};
