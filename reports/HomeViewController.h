#pragma once

#include "app/ViewController.h"
#include "platform/ui/TableModel.h"
#include "reports/HomeRings.h"
#include "reports/HomeRows.h"
#include "reports/ReportService.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QVariantList>

class CheckingInternet;
class ManagedObjectContext;
class ScreenScaffold;

struct StoreChanges;

// The Home tab: the client's logo, the offline-mode switch, four order-status rings over the
// stored orders, the "Orders" / "Disbursements" segment and the product table fetched live from
// the service. The fills are completion-driven; the rings animate one step per displayed frame
// (the view forwards its frames to decrementSpin). UI thread only.
class HomeViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString logoImage READ logoImage NOTIFY optionsChanged)
    Q_PROPERTY(bool offlineControlsVisible READ offlineControlsVisible NOTIFY optionsChanged)
    Q_PROPERTY(bool offlineSwitchOn READ offlineSwitchOn NOTIFY connectivityChanged)
    Q_PROPERTY(QString workingOfflineIcon READ workingOfflineIcon NOTIFY connectivityChanged)
    Q_PROPERTY(bool segmentVisible READ segmentVisible NOTIFY connectivityChanged)
    Q_PROPERTY(QStringList segmentTitles READ segmentTitles CONSTANT)
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY connectivityChanged)
    Q_PROPERTY(bool tableHidden READ tableHidden NOTIFY connectivityChanged)
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QVariantList columnTitles READ columnTitles NOTIFY tableChanged)
    Q_PROPERTY(QVariantList rings READ rings NOTIFY ringsChanged)
    Q_PROPERTY(bool ringAnimationRunning READ ringAnimationRunning NOTIFY ringAnimationRunningChanged)
    Q_PROPERTY(QString workingInText READ workingInText CONSTANT)
    Q_PROPERTY(QString offlineModeText READ offlineModeText CONSTANT)
    Q_PROPERTY(QString productTitle READ productTitle CONSTANT)
    // The table's fill, told in the table's place (never over the tabs), and a fill that failed
    // on its way, told above the rows it kept until the rep tries again.
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QString failureText READ failureText NOTIFY loadingChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)

public:
    static constexpr int kTableTag = 444;

    struct Options
    {
        CheckingInternet *checking = nullptr; // when null the screen makes its own from the build
        ReportService::Send send;             // when empty serviceRequest on the base URL
    };

    explicit HomeViewController(AppDelegate *app, QObject *parent = nullptr);
    HomeViewController(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~HomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void willAnimateRotationToInterfaceOrientation_duration(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

    // The switch's value change: the working-offline flag takes its state, then a proved update.
    Q_INVOKABLE void changeOfflineModeSwitch(bool on);
    // A segment touched.
    Q_INVOKABLE void segmentSwitch(int index);
    // "Try Again" under a failed fill.
    Q_INVOKABLE void retry();
    // One animation step of the rings; the view calls it once per displayed frame while the
    // animation runs.
    Q_INVOKABLE void decrementSpin();
    // The size of the rings' container, as the view lays it out.
    Q_INVOKABLE void setHeaderSize(double width, double height);

    void updateHomeUIWithReachability(bool prove);
    void refillCircleGraphs();
    void doLayoutForOrientation(int orientation);
    // Any change of the stored orders: the rings again, the table redrawn.
    void controllerDidChangeContent();

    const QList<HomeRings::Ring> &ringValues() const { return m_rings; }
    // The rings in the order they were added to the header (landscape 1..4, portrait 4..1).
    QList<int> ringOrder() const { return m_ringOrder; }
    const HomeRows::Rows &products() const { return m_products; }
    // The view the rows were fetched for (0 allocations, 1 inventory), or -1 before any fill.
    int productsSegment() const { return m_productsSegment; }
    bool isFilling() const { return m_filling; }

    QString logoImage() const;
    bool offlineControlsVisible() const;
    bool offlineSwitchOn() const { return m_switchOn; }
    QString workingOfflineIcon() const { return m_icon; }
    bool segmentVisible() const { return m_segmentVisible; }
    QStringList segmentTitles() const;
    int selectedSegment() const { return m_segment; }
    bool tableHidden() const { return m_tableHidden; }
    TableModel *table() const { return m_table; }
    QVariantList columnTitles() const;
    QVariantList rings() const;
    bool ringAnimationRunning() const { return m_timer; }
    QString workingInText() const;
    QString offlineModeText() const;
    QString productTitle() const;
    bool isLoading() const { return m_filling; }
    QString loadingText() const;
    QString failureText() const { return m_failureText; }
    QString retryTitle() const;

signals:
    void optionsChanged();
    void connectivityChanged();
    void tableChanged();
    void ringsChanged();
    void ringAnimationRunningChanged();
    void loadingChanged();

private:
    static bool sameRow(const TableRow &a, const TableRow &b);
    bool disbursementSegmentShown() const;
    void homeConnectivityUpdate(int status);
    void startRingTimer();
    void setRingTimer(bool running);
    void selectSegment(int index);
    void fillSelectedSegment();
    void refillTable(int segment);
    void updateTableview();
    void storeChanged(const StoreChanges &changes);
    void setFilling(bool filling);
    void setFailureText(const QString &text);

    QPointer<AppDelegate> m_app;
    Options m_options;
    ReportService::Send m_send;
    ReportService::Connectivity m_connectivity;
    ScreenScaffold *m_scaffold = nullptr;
    TableModel *m_table = nullptr;
    ManagedObjectContext *m_managedObjectContext = nullptr;
    QString m_globalBaseUrl;

    QList<HomeRings::Ring> m_rings;
    QList<int> m_ringOrder{1, 2, 3, 4};
    bool m_timer = false;
    QElapsedTimer m_ringClock; // since the ring animation started
    double m_headerWidth = 0;
    double m_headerHeight = 0;

    HomeRows::Rows m_products;
    int m_productsSegment = -1;
    // What the table's rows were last built from: an appearance and a layout in the same turn
    // (and every connectivity update) do not build the same rows again.
    struct BuiltFrom
    {
        int productsVersion = -1;
        int segment = -1;
        int threshold = 0;
        bool operator==(const BuiltFrom &) const = default;
    };
    int m_productsVersion = 0;
    BuiltFrom m_tableBuiltFrom;
    bool m_filling = false;
    QString m_failureText;
    bool m_storeChangePending = false;
    bool m_storeChangedWhileAway = false;
    bool m_online = false;
    bool m_switchOn = false;
    QString m_icon = QStringLiteral("icon-online");
    bool m_segmentVisible = false;
    int m_segment = 0;
    bool m_tableHidden = false;
};
