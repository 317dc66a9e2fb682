#pragma once

#include "app/ViewController.h"
#include "browse/BrowseViewTag.h"

#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppDelegate;
class FetchedResultsController;
class ManagedObjectContext;

// "Select orders": the stored orders but drafts and call reports, one section each, that the rep
// attaches to the call report being prepared (row 0 of an order selected) or detaches again
// (deselected). UI thread only.
class OrderSelectViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showsCancelButton READ showsCancelButton NOTIFY searchBarChanged)
    Q_PROPERTY(QString totalOrdersCount READ totalOrdersCount NOTIFY totalOrdersCountChanged)

public:
    inline static const QString kCacheName = QStringLiteral("OrderList");
    // The header row's check mark (its accessory).
    static constexpr int kCheckmarkTag = BrowseViewTag::CheckMark;

    explicit OrderSelectViewController(AppDelegate *app, QObject *parent = nullptr);
    ~OrderSelectViewController() override;

    void viewDidLoad() override;

    FetchedResultsController *fetchedResultsController();
    void reloadData();

    // Row 0 of an order toggles it: selected when its check mark is off, else deselected.
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    Q_INVOKABLE void tableView_didDeselectRowAtIndexPath(int section, int row);
    void addToOrder(int section);
    void rmvFromOrder(int section);
    void updateCount();
    Q_INVOKABLE void completeORDER();

    Q_INVOKABLE void searchBarShouldBeginEditing();
    Q_INVOKABLE void searchBarSearchButtonClicked();
    Q_INVOKABLE void searchBarCancelButtonClicked();

    ManagedObjectPtr orderAtSection(int section) const;
    bool isSelected(int section) const;
    QList<ManagedObjectPtr> orders() const { return m_orders; }
    QStringList checkedCell() const { return m_checkedCell; }

    TableModel *table() const { return m_table; }
    QString title() const;
    QString doneTitle() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool showsCancelButton() const { return m_showsCancelButton; }
    QString totalOrdersCount() const { return m_totalOrdersCount; }

signals:
    void searchTextChanged();
    void searchBarChanged();
    void totalOrdersCountChanged();

private:
    void rebuildResults();
    void setChecked(int section, bool checked);

    QPointer<AppDelegate> m_app;
    ManagedObjectContext *m_managedObjectContext = nullptr;
    TableModel *m_table = nullptr;
    FetchedResultsController *m_fetchedResultsController = nullptr;
    QList<ManagedObjectPtr> m_orders;
    QStringList m_checkedCell;
    QSet<ManagedObject *> m_selected; // orders whose row 0 the table holds selected
    QString m_searchText;
    bool m_showsCancelButton = false;
    QString m_totalOrdersCount;
};
