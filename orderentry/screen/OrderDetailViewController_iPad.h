#pragma once

#include "app/ViewController.h"

#include "orderentry/AllocationRefresh.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderScreenActions.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/OrderViewTag.h"
#include "orderentry/screen/QuantityEntry.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class CheckingInternet;
class FetchedResultsController;
class ManagedObjectContext;
class OrderSubmit;
class ScreenScaffold;
class SignatureCapture;
class SignatureRequest;
struct SubmitInputs;

// The order screen: one grouped table on which the rep builds a new delivery request or
// disbursement for one HCP, edits a reopened draft, fills an order from a template, or reads a
// stored order. It owns nothing that must outlive it: the order in progress (state record and
// settings) and the ActiveOrder rows hold the order, and every opening builds a fresh instance
// that rebuilds itself from them. The table is OrderScreenModel's; this class runs the load,
// the edit lock, the typing, the deletions and the transitions. UI thread only.
class OrderDetailViewController_iPad : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(OrderScreenSession *session READ session CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY barChanged)
    Q_PROPERTY(QString barColour READ barColour NOTIFY barChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString saveDraftTitle READ saveDraftTitle CONSTANT)
    Q_PROPERTY(bool saveDraftShown READ saveDraftShown NOTIFY barChanged)
    Q_PROPERTY(bool saveDraftEnabled READ saveDraftEnabled NOTIFY barChanged)
    Q_PROPERTY(bool templateMenuShown READ templateMenuShown NOTIFY barChanged)
    Q_PROPERTY(bool templateMenuEnabled READ templateMenuEnabled NOTIFY barChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY barChanged)
    // The flat table row of the selected line, or -1; the hidden field's keys go to it.
    Q_PROPERTY(int selectedFlatRow READ selectedFlatRow NOTIFY selectionChanged)
    Q_PROPERTY(bool keyboardShown READ keyboardShown NOTIFY selectionChanged)
    Q_PROPERTY(bool doneEnabled READ doneEnabled NOTIFY barChanged)
    Q_PROPERTY(bool scrollEnabled READ scrollEnabled NOTIFY signatureChanged)
    Q_PROPERTY(bool padTakesTouches READ padTakesTouches NOTIFY signatureChanged)
    // The signature method buttons (pad, camera, library) and the photo of view 888.
    Q_PROPERTY(QVariantMap signatureMethods READ signatureMethods NOTIFY signatureChanged)
    Q_PROPERTY(QVariant photoSignature READ photoSignature NOTIFY signatureChanged)

public:
    // The transitions of this screen.
    inline static const QString kChooseHcpSegue = QStringLiteral("_choosehcp1");
    inline static const QString kProductChoiceSegue = QStringLiteral("_productChoice");
    inline static const QString kTemplateSegue = QStringLiteral("_usrOrderTemplate");
    inline static const QString kUnwindToOrdersSegue = QStringLiteral("_uwindToOrders");
    // The views of the interface description the code addresses (OrderViewTag.h holds their numbers).
    static constexpr int kShipToControlTag = OrderViewTag::ShipToControl;
    static constexpr int kAddProductControlTag = OrderViewTag::AddProductControl;
    static constexpr int kInstructionsTag = OrderViewTag::InstructionsField;
    static constexpr int kGroundButtonTag = OrderViewTag::GroundButton;
    static constexpr int kAirButtonTag = OrderViewTag::AirButton;
    static constexpr int kCarrierLabelTag = OrderViewTag::CarrierLabel;
    static constexpr int kEstimateLabelTag = OrderViewTag::EstimateLabel;
    static constexpr int kTrackingButtonTag = OrderViewTag::TrackingButton;
    static constexpr int kNotificationSwitchTag = OrderViewTag::NotificationToggle;
    static constexpr int kAddTargetButtonTag = OrderViewTag::AddTargetButton;
    static constexpr int kMonthButtonTag = OrderViewTag::IntervalButton;
    static constexpr int kTimesButtonTag = OrderViewTag::HorizonButton;
    static constexpr int kRequestSwitchTag = OrderViewTag::RequestToggle;
    static constexpr int kRequestByEmailTag = OrderViewTag::EmailCheck;
    static constexpr int kRequestBySmsTag = OrderViewTag::SmsCheck;
    static constexpr int kRequestByFaxTag = OrderViewTag::FaxCheck;
    static constexpr int kRequestCancelTag = OrderViewTag::RequestCancel;
    static constexpr int kRequestAcceptTag = OrderViewTag::RequestAccept;
    static constexpr int kSignatureClearTag = OrderViewTag::ClearButton;
    static constexpr int kSignatureAcceptTag = OrderViewTag::AcceptButton;
    static constexpr int kPadButtonTag = OrderViewTag::PadButton;
    static constexpr int kCameraButtonTag = OrderViewTag::CameraButton;
    static constexpr int kLibraryButtonTag = OrderViewTag::LibraryButton;
    // The field that is never shown: it takes the selected line's keys.
    static constexpr int kHiddenTextFieldTag = OrderViewTag::HiddenTextField;

    // What tests replace; the application leaves it empty.
    struct Options
    {
        CheckingInternet *checking = nullptr; // when null the screen makes its own from the build
        std::optional<QString> environment;   // KTREnvironment of the build when not set
        std::optional<QString> language;      // the device's first preferred language when not set
        OrderInProgress::Clock clock;         // the system clock when empty
        QTimeZone deviceZone = QTimeZone::systemTimeZone();
        // Asks for a picture file for a photographed signature; the presenter's chooser when empty.
        std::function<void(std::function<void(const QString &path)>)> chooseImageFile;
        // The submit's service call; serviceRequest on "KTR_globalBaseUrl" when empty.
        AllocationRefresh::Send send;
    };

    OrderDetailViewController_iPad(AppDelegate *app, OrderScreenSession *session, QObject *parent = nullptr);
    OrderDetailViewController_iPad(AppDelegate *app, OrderScreenSession *session, Options options,
                                   QObject *parent = nullptr);
    ~OrderDetailViewController_iPad() override;

    // What the opener hands in before the screen loads.
    void setMoDATA(const ManagedObjectPtr &order) { m_moDATA = order; }
    ManagedObjectPtr moDATA() const { return m_moDATA; }
    void setDisbursementView(const QString &value) { m_disbursementView = value; }
    QString disbursementView() const { return m_disbursementView; }
    void setMoHCPDATA(const ManagedObjectPtr &hcp) { m_moHCPDATA = hcp; }
    ManagedObjectPtr moHCPDATA() const { return m_moHCPDATA; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    // The gate of the screen's transitions: the HCP picker is refused read-only and while locked;
    // both pickers take the screen's values into the record first.
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    void willRotateToInterfaceOrientation_duration(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

    // The offline toolbar, proved when asked.
    void updateOrderDetailsUIWithReachability(bool prove);

    // The table from the record, the staging rows and the stored order.
    void reloadData();
    int numberOfSectionsInTableView() const;
    int tableView_numberOfRowsInSection(int section) const;

    // The edit lock: the bar red and the editing controls off while locked.
    void preventUserEdit(bool lock);
    void setNavigationBarBackgroundCustomColor();
    // The hand-over before a picker opens.
    void retainValues();
    // Ends the order in progress.
    void removeValues();

    // Row touches and views touched inside rows (through the table model).
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    Q_INVOKABLE bool tableView_canEditRowAtIndexPath(int section, int row) const;
    Q_INVOKABLE void tableView_commitEditingStyle_forRowAtIndexPath(int section, int row);
    void viewActivated(int section, int row, int tag);

    // The key filter of every text field: the field's tag, its text and the change it is about to
    // apply. Answers {"accept": bool, "text": the field's text from now on}.
    Q_INVOKABLE QVariantMap textField_shouldChangeCharactersInRange_replacementString(int tag, const QString &current,
                                                                                      int start, int length,
                                                                                      const QString &replacement);
    // One key of the hidden field: its text ("" for a deletion).
    Q_INVOKABLE void hiddenTextFieldKey(const QString &text);
    Q_INVOKABLE void textFieldDidEndEditing(int tag, const QString &text);
    // The hidden field gives up the keyboard.
    Q_INVOKABLE void textFieldShouldEndEditing();

    // Stores a line's quantity (the row's index among the fetched lines) and saves; a failed save
    // is ignored, the cell already shows the value.
    void UpdateAOValue(qint64 value, int row);
    FetchedResultsController *fetchedResultsController();
    QList<ManagedObjectPtr> lines() const;

    // Bar items. Cancel gives up the order: at once when the rep has entered nothing, else after
    // the rep confirms it (never while a submit runs).
    Q_INVOKABLE void cancel();
    // The rep has entered something that Cancel would lose: a quantity or a line deleted, a repeat
    // choice, a notification or target (in the record, through every picker), a signature or a
    // signature request (on this screen).
    bool orderTouched() const;
    // Save Draft: the order stored as a draft (replacing the reopened one), then back to the orders.
    Q_INVOKABLE void SaveDraft();
    // The template menu: "Save Template" and, unless the order came from an HCP or is a draft,
    // "Load Template".
    Q_INVOKABLE void TemplateMenu_Clicked();
    void showTemplateMenu();
    // The template-name dialog and its "Create".
    void enterTemplateName();
    void createTemplateNameAction(const QString &name);
    // The template of the order under this name; false (with the error banner) when not saved.
    bool createTemplate(const QString &name);
    // The reopened draft deleted; false when there is none or it could not be.
    bool removeDraft();
    QString templateName() const { return m_templateName; }
    QString iPadOrderId() const { return m_iPadOrderId; }
    // The order as Done, Save Draft and a template read it: the screen's state and the record.
    SubmitInputs submitInputs(const QString &iPadOrderId) const;
    // Done: the order stored and sent (or held for the next sync), then back to the orders.
    Q_INVOKABLE void done();
    OrderSubmit *orderSubmit() const { return m_submit.get(); }
    // The method buttons under the pad (771 pad, 772 camera, 773 library).
    Q_INVOKABLE void signatureMethodTapped(int tag);

    SignatureCapture *signatureCapture() const { return m_capture.get(); }
    SignatureRequest *signatureRequest() const { return m_request.get(); }

    OrderScreenInputs inputs() const;
    const OrderScreenState &screenState() const { return m_screen; }
    OrderScreenState &screenState() { return m_screen; }
    OrderInProgress &record() { return *m_record; }
    qint64 keyboardObservable() const { return m_keyboardObservable; }
    // The line (index among the fetched lines) the hidden field's keys go to, or -1.
    int selectedLine() const { return m_selectedLine; }
    QString storeBefore() const { return m_storeBefore; }
    QString globalBaseUrl() const { return m_globalBaseUrl; }

    TableModel *table() const { return m_table; }
    OrderScreenSession *session() const { return m_session; }
    QString title() const { return m_title; }
    QString barColour() const;
    QString cancelTitle() const;
    QString doneTitle() const;
    QString saveDraftTitle() const;
    bool saveDraftShown() const { return m_saveDraftShown; }
    bool saveDraftEnabled() const { return m_saveDraftEnabled; }
    bool templateMenuShown() const { return m_templateMenuShown; }
    bool templateMenuEnabled() const { return m_templateMenuEnabled; }
    bool readOnly() const;
    int selectedFlatRow() const;
    bool keyboardShown() const { return m_keyboardShown; }
    bool doneEnabled() const { return m_doneEnabled; }
    bool scrollEnabled() const { return m_scrollEnabled; }
    bool padTakesTouches() const { return m_padTakesTouches; }
    QVariantMap signatureMethods() const;
    // The photo as a QImage (null when none).
    QVariant photoSignature() const;
    // The template menu is open (closed before a rotation).
    bool isTemplateMenuShown() const { return m_templateMenuOpen; }

signals:
    void barChanged();
    void selectionChanged();
    // The view scrolls the table to its last row.
    void scrollToBottomRequested();
    void signatureChanged();

private:
    QString mode() const;
    void hideDraftAndTemplateButtons();
    void linesChanged();
    void selectLine(int line);
    void applyLook(int row, const QuantityEntry::LineLook &look);
    QuantityEntry::Situation situation() const;
    void storeFieldText(int tag, const QString &text);
    void applySections(const QList<TableSection> &sections);
    OrderScreenActions actions();
    // The actions of the repeat sheets: their choice is kept in the record.
    OrderScreenActions repeatActions();
    // The repeat choice and notifications from the record, over the load's defaults.
    void restoreOrderOptions();
    // The screen's repeat choice and notifications into the record, the order marked as edited.
    void keepOrderOptions();
    // Removes the order in progress and goes back to the orders.
    void leaveOrder();
    bool hasQuantity() const;
    int signatureSection() const;

    QPointer<AppDelegate> m_app;
    QPointer<OrderScreenSession> m_session;
    Options m_options;
    std::unique_ptr<OrderInProgress> m_record;
    ManagedObjectContext *m_managedObjectContext = nullptr;
    FetchedResultsController *m_fetchedResultsController = nullptr;
    ScreenScaffold *m_scaffold = nullptr;
    TableModel *m_table = nullptr;

    ManagedObjectPtr m_moDATA;
    QString m_disbursementView;
    ManagedObjectPtr m_moHCPDATA;

    OrderScreenState m_screen;
    QString m_globalBaseUrl;
    QString m_title;
    QString m_storeBefore;
    QString m_environment;
    bool m_saveDraftShown = true;
    bool m_saveDraftEnabled = true;
    bool m_templateMenuShown = true;
    bool m_templateMenuEnabled = true;
    bool m_templateMenuOpen = false;
    bool m_keyboardShown = false;
    qint64 m_keyboardObservable = 0;
    int m_selectedLine = -1;
    bool m_doneEnabled = false;
    bool m_scrollEnabled = true;
    bool m_padTakesTouches = true;
    OrderScreenActions::BarLook m_barLook = OrderScreenActions::BarLook::Normal;
    std::unique_ptr<SignatureCapture> m_capture;
    std::unique_ptr<SignatureRequest> m_request;
    std::unique_ptr<OrderSubmit> m_submit;
    QList<qint64> m_shownLineIds; // the store ids of the lines the table shows
    QString m_templateName;
    QString m_iPadOrderId;
};
