#pragma once

#include "reports/FacilityGrid.h"
#include "reports/ReportRows.h"
#include "reports/ReportScreen.h"

#include <QStringList>
#include <QVariantList>

// "Territory Allocation": online it first refreshes the stored allocations (replaced only by a valid
// answer, in one save, with every field order entry and this report read); online or not it then
// lists the stored rows by territory.
class myAllocationViewController : public ReportScreen
{
    Q_OBJECT
public:
    myAllocationViewController(AppDelegate *app, Options options = {}, QObject *parent = nullptr);
    QString title() const override;
    void viewDidLoad() override;

    // The rows from the stored Allocation rows: per territory its header row, then its products.
    void getAllocationData2();
    const ReportRows::Rows &storeRcdsJSON() const { return m_storeRcdsJSON; }
    const QStringList &arraySectionCount() const { return m_arraySectionCount; }

private:
    // The refresh online (the stored rows offline), then the listing.
    void refresh();
    void refreshed(const ServiceResponse &response);
    ReportRows::Rows m_storeRcdsJSON;
    QStringList m_arraySectionCount;
};

// The usage and team reports: fetched once per opening, only online, and listed in sections of a
// text and its detail. Nothing is stored.
class ListedReport : public ReportScreen
{
    Q_OBJECT
public:
    using ReportScreen::ReportScreen;
    void viewDidLoad() override;
    const ReportRows::Rows &storeRcdsJSON() const { return m_storeRcdsJSON; }
    const QStringList &arraySectionCount() const { return m_arraySectionCount; }

protected:
    virtual QString loadingText() const = 0;
    virtual ServiceCall call() const = 0;
    // The records of an answer; `names` gets the section names in the order they come.
    virtual ReportRows::Rows recordsOf(const QByteArray &body, QStringList *names) const = 0;
    virtual QList<TableSection> sections() const = 0;
    // What the report says of an outcome before its records are read; nothing by default.
    virtual void outcomeMessages(const ServiceResponse &) {}
    // The request, then "Completing Process...", the records or the ended-session alert, the
    // sections and the closing message.
    void fetch();

    ReportRows::Rows m_storeRcdsJSON;
    QStringList m_arraySectionCount;
};

// "My Usage": one section per product (year to date, current allocation, months).
class myUsageViewController : public ListedReport
{
    Q_OBJECT
public:
    myUsageViewController(AppDelegate *app, Options options = {}, QObject *parent = nullptr);
    QString title() const override;
    void getUsageData() { fetch(); }

protected:
    QString loadingText() const override;
    ServiceCall call() const override;
    ReportRows::Rows recordsOf(const QByteArray &body, QStringList *names) const override;
    QList<TableSection> sections() const override;
    // "No Records Found!" for JSON null (a failed call ends with the failure message alone).
    void outcomeMessages(const ServiceResponse &response) override;
};

// "My Team": per territory its members with their phone numbers.
class myTeamViewController : public ListedReport
{
    Q_OBJECT
public:
    myTeamViewController(AppDelegate *app, Options options = {}, QObject *parent = nullptr);
    QString title() const override;
    void getMyTeamData() { fetch(); }

protected:
    QString loadingText() const override;
    ServiceCall call() const override;
    ReportRows::Rows recordsOf(const QByteArray &body, QStringList *names) const override;
    QList<TableSection> sections() const override;
};

// What the facility grid shows of one answer, made off the UI thread.
struct FacilityContent
{
    ReportRows::Rows records; // sorted
    QList<QStringList> cells; // per record its 17 texts
    QStringList titles;
    QVariantList columns; // per column "title" and "width"
};
// The records of an answer in the grid's order, their cells and the columns' widths. Any thread.
FacilityContent buildFacilityContent(const QByteArray &body);

// "Orders by Facility": the order lines of the products the rep may order, a grid of 17 columns
// with its title row and facility column pinned, sorted once when loaded.
class myFacilityViewController : public ReportScreen
{
    Q_OBJECT
    // Per column: "title" and "width" (wide enough for its title and its texts).
    Q_PROPERTY(QVariantList columns READ columns NOTIFY gridChanged)
    // The records' cells and the title row, built by the view only where they show.
    Q_PROPERTY(QAbstractItemModel *grid READ grid CONSTANT)
    Q_PROPERTY(QAbstractItemModel *titles READ titles CONSTANT)
    Q_PROPERTY(double bottomInset READ bottomInset NOTIFY gridChanged)
public:
    static constexpr int kColumns = 17;
    myFacilityViewController(AppDelegate *app, Options options = {}, QObject *parent = nullptr);
    QString title() const override;
    void viewDidLoad() override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

    void getCurrentProductsFromAllocation();
    void getOrdersByFacilityDataAsync();
    void doLayoutForOrientation();

    // The width of a column: its measured title in bold 16 + its extra width + 5.
    static double columnWidth(int column);
    static QString columnTitle(int column);
    QVariantList columns() const { return m_columns; }
    // Per record row, in the grid's order: the 17 cell texts.
    QVariantList gridRows() const;
    FacilityGrid *grid() const { return m_grid; }
    FacilityGrid *titles() const { return m_titles; }
    double bottomInset() const { return m_bottomInset; }
    const QStringList &arrayProductsID() const { return m_arrayProductsID; }
    const ReportRows::Rows &storeRcdsJSON() const { return m_storeRcdsJSON; }

signals:
    void gridChanged();

private:
    // An answer's content into the grid, then the closing message.
    void showContent(FacilityContent content);
    void showTitles(FacilityContent content);
    FacilityGrid *m_grid;
    FacilityGrid *m_titles;
    QVariantList m_columns;
    QStringList m_arrayProductsID;
    ReportRows::Rows m_storeRcdsJSON;
    double m_bottomInset = 260;
    bool m_endedSessionTold = false;
};
