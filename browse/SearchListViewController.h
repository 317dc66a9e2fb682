#pragma once

#include "app/ViewController.h"

#include "browse/ListSearchBar.h"
#include "platform/ui/TableModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CheckingInternet;
class ManagedObjectContext;
class ScreenScaffold;

// The base of the lists with a search bar (the order list, the HCP list): the bar's state for the
// view and its touches, as ListSearchBar keeps them; the table, the title and what the lists keep
// alike (the store, the screen's scaffold with its canonical toolbar, whether the list shows). The
// list gives its title, its placeholder and its scopes and lists its results again when the bar
// asks.
class SearchListViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the lists")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString searchBarTint READ searchBarTint NOTIFY searchBarChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList scopeTitles READ scopeTitles NOTIFY searchBarChanged)
    Q_PROPERTY(int selectedScopeButtonIndex READ selectedScopeButtonIndex NOTIFY searchBarChanged)
    Q_PROPERTY(bool showsScopeBar READ showsScopeBar NOTIFY searchBarChanged)
    Q_PROPERTY(bool showsCancelButton READ showsCancelButton NOTIFY searchBarChanged)

public:
    Q_INVOKABLE void searchBarShouldBeginEditing() { m_searchBar->shouldBeginEditing(); }
    Q_INVOKABLE void searchBarShouldEndEditing() { m_searchBar->shouldEndEditing(); }
    Q_INVOKABLE void searchBarTextDidEndEditing() { m_searchBar->textDidEndEditing(); }
    Q_INVOKABLE void searchBarSearchButtonClicked() { m_searchBar->searchButtonClicked(); }
    Q_INVOKABLE void searchBarCancelButtonClicked() { m_searchBar->cancelButtonClicked(); }
    Q_INVOKABLE void searchBar_selectedScopeButtonIndexDidChange(int index)
    {
        m_searchBar->selectedScopeButtonIndexDidChange(index);
    }

    TableModel *table() const { return m_table; }
    virtual QString title() const = 0;
    virtual QString searchPlaceholder() const = 0;
    QString cancelTitle() const;
    QString searchBarTint() const { return m_searchBarTint; }
    QString searchText() const { return m_searchBar->text(); }
    void setSearchText(const QString &text) { m_searchBar->setText(text); }
    QStringList scopeTitles() const { return m_searchBar->scopeTitles(); }
    int selectedScopeButtonIndex() const { return m_searchBar->scope(); }
    bool showsScopeBar() const { return m_searchBar->showsScopeBar(); }
    bool showsCancelButton() const { return m_searchBar->showsCancelButton(); }

    // The tab's sync badge, by the canonical rule.
    void updateSyncBadge();

signals:
    void searchBarChanged();
    void searchTextChanged();

protected:
    // `checking` as the screen's scaffold takes it: when null the scaffold makes its own.
    SearchListViewController(AppDelegate *app, CheckingInternet *checking, QObject *parent);
    ~SearchListViewController() override;

    // At the list's load: the bar in the colour of the build's environment, with the list's scopes.
    void setUpSearchBar(const QString &environment, const QStringList &scopeTitles);
    const ListSearchBar &searchBar() const { return *m_searchBar; }
    // Another search or scope: the list's results again.
    virtual void rebuildResults() = 0;

    QPointer<AppDelegate> m_app;
    ManagedObjectContext *m_managedObjectContext = nullptr; // the app's, from the load on
    ScreenScaffold *m_scaffold = nullptr;
    TableModel *m_table = nullptr;
    bool m_showing = false;
    bool m_needsReload = false;

private:
    ListSearchBar *m_searchBar;
    QString m_searchBarTint;
};
