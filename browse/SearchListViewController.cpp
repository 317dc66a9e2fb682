/*
 * Joins a search bar, a table and a scaffold for list screens; the bar's signals are passed on as
 * this class's own, and its callback runs the subclass's rebuildResults.
 */
#include "browse/SearchListViewController.h"

#include "app/AppDelegate.h"
#include "app/ui/ScreenScaffold.h"
#include "app/ui/SyncBadge.h"

// The callback reaches a pure virtual, so it must not run until the subclass is constructed.
SearchListViewController::SearchListViewController(AppDelegate *app, CheckingInternet *checking, QObject *parent)
    : ViewController(app, parent), m_app(app), m_searchBar(new ListSearchBar([this] { rebuildResults(); }, this))
{
    connect(m_searchBar, &ListSearchBar::changed, this, &SearchListViewController::searchBarChanged);
    connect(m_searchBar, &ListSearchBar::textChanged, this, &SearchListViewController::searchTextChanged);
    m_table = new TableModel(this);
    m_scaffold = new ScreenScaffold(this, checking, OfflineToolbar::Variant::Canonical);
}

SearchListViewController::~SearchListViewController() = default;

QString SearchListViewController::cancelTitle() const
{
    return tr("Cancel");
}

void SearchListViewController::setUpSearchBar(const QString &environment, const QStringList &scopeTitles)
{
    // Assigning the tint emits nothing; set first, it is already current if the scope titles raise
    // searchBarChanged.
    m_searchBarTint = ListSearchBar::tintOf(environment);
    m_searchBar->setScopeTitles(scopeTitles);
}

void SearchListViewController::updateSyncBadge()
{
    m_scaffold->updateSyncBadge(SharedUi::SyncBadgeRule::Canonical);
}
