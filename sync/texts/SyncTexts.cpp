/*
 * Translates the English texts of the sync through the application's translators and holds the
 * table from which lupdate extracts them. A caller hands an English source to `text()`, which
 * checks it against the table, logs a warning when it is not there, and looks it up in the shared
 * context either way. `downloadName()` first turns a download kind into such a source and then
 * takes the same path, while `texts()` hands out the untranslated table. Nothing here changes
 * after it is built, so the calls need no order among themselves.
 */
#include "sync/texts/SyncTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>

#include <cstring>

// The category name is the one OrderDocument.cpp uses too, so one logging rule switches both. The
// identifiers have to differ: the macro defines a function, and two of the same name would clash
// when linking.
Q_LOGGING_CATEGORY(lcSyncTexts, "pillbay.sync")

namespace SyncTexts {

namespace {

// Every text of the screen, its download and its upload that the rep sees; lupdate reads them here.
// Values stored or sent ("PARENT: ", status codes) are not texts of this list.
const char *const kTexts[] = {
    // Titles, captions and the toolbar
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Reload"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Reload(Old)"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "LAST HCP UPDATE"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "LAST DATA SYNC UPDATE"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Sync"),
    // Appearing
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Syncing of Data Requires An Internet Connection"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Internet connection is required to load data"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Initial Load Requires An Internet Connection"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Please load data to enable features"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Initial Setup Requires Loading of Data"),
    // The automatic-sync prompt and the Sync button
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Synchronization required"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad",
                      "Offline orders have been detected, the synchronization process is required"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "OK"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "No internet connection"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Internet connection is required to sync orders"),
    // The pending-orders table
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Error"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "DAYS OUTSTANDING"),
    // The sync report
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Warning! No Allocation Records Recieved."),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Data Load Complete"),
    // The upload's overlay
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Connecting"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Sending Order"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Updating Data..."),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Syncing New Data..."),
    // The download's overlay and alerts
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Updating"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Loading"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Downloading info"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "ERROR"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "INTERRUPTED CONNECTION"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Data sync could not complete - Please try again"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Connection Required"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Internet connection is required to use this app!"),
    // The import's saves failed
    QT_TRANSLATE_NOOP("SyncViewController_iPad",
                      "The data received could not be saved on this device. The last sync date is left as it "
                      "was: please sync again."),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Connecting..."),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "Reload Initiated"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "%1 sec"),
    // What each download is named under "Loading"
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "hcp"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "order"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "client"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "product"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "alloc"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "user"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "terr"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "fsa"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "disb"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "repinv"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "populating client"),
    // The sync summary
    QT_TRANSLATE_NOOP("SyncViewController_iPad",
                      "Total Time:%1(s)\nHcp(s):%2\nProduct(s):%3\nTerritory(s):%4\nAllocated Product(s):%5\n"
                      "Order(s):%6"),
    // The profile overlay
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "YES"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "NO"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad",
                      "SETTINGS\n\nCLIENT NAME:  %1\nENVIRONMENT:  %2\nBACKORDER ACTIVE:  %3\n"
                      "DISBURSEMENT ACTIVE:%4 \nWEB-SUPPORT ACTIVE:%5\n\n"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "PROFILE INFORMATION\n\nREP-TERRITORY(S):  %1\n\n"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "RECORDS RECIEVED\n\n LAST SYNC:  Time: %1\n"),
    // The records block's counts as the rep reads them (stored in English, "hcps: 20")
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "hcps: %1"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "products: %1"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "territory(s): %1"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "allocated product: %1"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "orders: %1"),
    QT_TRANSLATE_NOOP("SyncViewController_iPad", "disbursement: %1"),
};

// Compares the characters, not the pointers, because equal literals in different source files may
// have different addresses. The match is exact: "Error" and "ERROR" are two entries, as are
// "Connecting" and "Connecting...". `english` must not be null, since `strcmp` needs a real
// string.
bool isListed(const char *english)
{
    for (const char *listed : kTexts)
        if (std::strcmp(listed, english) == 0)
            return true;
    return false;
}

} // namespace

// Placeholders come back unfilled: "%1 sec" still holds its "%1" after translation, and the caller
// puts the value in with `arg()`. A text must therefore be passed here as its source, before any
// value is filled in, or it matches neither the list nor a translation.
QString text(const char *english)
{
    // The check only logs. It runs on each call, so an unlisted text is reported again each time
    // it is shown.
    if (!isListed(english))
        qCWarning(lcSyncTexts) << "a sync text is missing from the translation list:" << english;
    // The lookup is made anew on each call, so a translator installed later takes effect from the
    // next call. Without a matching translation Qt returns the source itself, which is how English
    // is shown without a table of its own.
    return QCoreApplication::translate(translationContext, english);
}

// Keeps the order of the table and returns the sources untranslated, so an entry can be passed
// back to `text()` or compared with a translation file.
QStringList texts()
{
    QStringList out;
    for (const char *listed : kTexts)
        out.append(QString::fromUtf8(listed));
    return out;
}

// A known kind goes through `text()`: "USER" becomes the source "user" and then its translation.
// The keys are matched with their case, so "Populating Client" is found only in that spelling. An
// unknown kind is not an error: "STOCK" would come out as "stock", untranslated and without a
// warning.
QString downloadName(const QString &kind)
{
    // Built once, on the first call, and only read afterwards. It holds English sources rather
    // than finished translations, so a change of language is not frozen into it. A new value here
    // needs its own entry in `kTexts` too, or lupdate does not see it and `text()` warns.
    static const QHash<QString, const char *> names{{QStringLiteral("HCP"), "hcp"},
                                                    {QStringLiteral("ORDER"), "order"},
                                                    {QStringLiteral("CLIENT"), "client"},
                                                    {QStringLiteral("PRODUCT"), "product"},
                                                    {QStringLiteral("ALLOC"), "alloc"},
                                                    {QStringLiteral("USER"), "user"},
                                                    {QStringLiteral("TERR"), "terr"},
                                                    {QStringLiteral("FSA"), "fsa"},
                                                    {QStringLiteral("DISB"), "disb"},
                                                    {QStringLiteral("REPINV"), "repinv"},
                                                    {QStringLiteral("Populating Client"), "populating client"}};
    const auto found = names.constFind(kind);
    return found == names.constEnd() ? kind.toLower() : text(*found);
}

} // namespace SyncTexts
