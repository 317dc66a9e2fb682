/*
 * Runs the order screen: prepares the app's order state on load, turns it into table rows and
 * applies the edit lock. viewDidLoad has to come first, since it resets the session and screen
 * state, picks titles and buttons by mode and builds the signature and submit helpers before the
 * first reloadData. After that, inputs() gathers the app, the session, the screen state and the
 * lines into one value, from which OrderScreenModel works out sections, rows and lock changes. The
 * mode is kept in the app, not here, and barChanged is emitted when the bar's title, colour or
 * buttons may differ.
 */
#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/config/BuildInfo.h"
#include "app/ui/LocationIdentifier.h"
#include "app/ui/ScreenScaffold.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/screen/OrderCellId.h"
#include "orderentry/screen/OrderDetailTexts.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignatureRequest.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/settings/PreferredLanguages.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

using OrderDetailTexts::localized;

namespace {
// The bar colours besides the environment's: system colours, drawn by the view's theme.
const QString kBrown = QStringLiteral("system-brown");
const QString kRed = QStringLiteral("system-red");
// The bar once a signature or a request has been accepted.
const QString kAccepted = QStringLiteral("signature-accepted");
} // namespace

OrderDetailViewController_iPad::OrderDetailViewController_iPad(AppDelegate *app, OrderScreenSession *session,
                                                               QObject *parent)
    : OrderDetailViewController_iPad(app, session, Options(), parent)
{
}

OrderDetailViewController_iPad::OrderDetailViewController_iPad(AppDelegate *app, OrderScreenSession *session,
                                                               Options options, QObject *parent)
    : ViewController(app, parent), m_app(app), m_session(session), m_options(std::move(options))
{
    // The table, the environment and the scaffold are made before the test for the app, so a
    // controller without one still has an empty table and a toolbar to work with. The order record
    // needs the app and stays null without it, which is why later code tests m_app or m_record
    // first.
    m_table = new TableModel(this);
    connect(m_table, &TableModel::rowActivated, this,
            &OrderDetailViewController_iPad::tableView_didSelectRowAtIndexPath);
    connect(m_table, &TableModel::viewActivated, this, &OrderDetailViewController_iPad::viewActivated);
    m_environment = m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment));
    m_scaffold = new ScreenScaffold(this, m_options.checking, OfflineToolbar::Variant::Canonical);
    if (!m_app)
        return;
    m_record = std::make_unique<OrderInProgress>(*m_app, m_app->defaults(), m_options.clock, m_options.deviceZone);
    if (m_session)
        m_record->setClearSignature([session = m_session] {
            if (session)
                session->clearSignature();
        });
    // The bar's colour depends on the session's lock, so a lock set anywhere has to announce the
    // bar again.
    if (m_session)
        connect(m_session, &OrderScreenSession::preventEditChanged, this, &OrderDetailViewController_iPad::barChanged);
}

OrderDetailViewController_iPad::~OrderDetailViewController_iPad() = default;

QString OrderDetailViewController_iPad::mode() const
{
    // Read from the app at each call, so a change of mode takes effect at once; without an app the
    // mode is a null string.
    return m_app ? m_app->globalMode() : QString();
}

bool OrderDetailViewController_iPad::readOnly() const
{
    return mode() == OrderInProgress::kView;
}

QString OrderDetailViewController_iPad::cancelTitle() const
{
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools; localized() looks it up
    // at run time in the same context. The two contexts must stay equal or the text is shown
    // untranslated.
    return localized(QT_TRANSLATE_NOOP("OrderDetail", "Cancel"));
}

QString OrderDetailViewController_iPad::doneTitle() const
{
    return localized(QT_TRANSLATE_NOOP("OrderDetail", "Done"));
}

QString OrderDetailViewController_iPad::saveDraftTitle() const
{
    return localized(QT_TRANSLATE_NOOP("OrderDetail", "Save Draft"));
}

QString OrderDetailViewController_iPad::barColour() const
{
    // The first match wins: an accepted signature hides the red of a locked session, and the red
    // hides the template's brown. The environment's colour is used only when none of these
    // applies, and its comparison ignores case, so "QA" and "qa" give the same bar.
    if (m_barLook == OrderScreenActions::BarLook::Accepted)
        return kAccepted;
    if (m_session && m_session->isLocked())
        return kRed;
    if (mode() == OrderInProgress::kTemplate)
        return kBrown;
    return m_environment.toLower() == QLatin1String("qa") ? QStringLiteral("custom-tavola-trueteal")
                                                          : QStringLiteral("custom-tavola-blackberry");
}

// ---- lifecycle

void OrderDetailViewController_iPad::hideDraftAndTemplateButtons()
{
    m_saveDraftShown = false;
    m_saveDraftEnabled = false;
    m_templateMenuShown = false;
    m_templateMenuEnabled = false;
}

void OrderDetailViewController_iPad::viewDidLoad()
{
    if (!m_app)
        return;
    m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    // The session and the screen state start afresh on each load, so a signature or target list
    // from the order shown before does not carry over. This has to precede the code below that
    // fills m_screen.
    if (m_session)
        m_session->resetForLoad();
    m_screen = OrderScreenState();
    m_keyboardObservable = 0;
    m_managedObjectContext = m_app->managedObjectContext();

    if (m_app->globalProductsRmv().isEmpty())
        m_app->setGlobalProductsRmv({});
    if (m_app->globalProductsScrn().isEmpty())
        m_app->setGlobalProductsScrn({});

    const QString currentMode = mode();
    m_title = localized(QT_TRANSLATE_NOOP("OrderDetail", "Sample Request"));
    // A null type means no carrier has been chosen, and Ground is taken. A value that already
    // equals one of the two record codes is left alone with its label; other text is treated as a
    // stored carrier name and converted to both code and label, so the two stay in step.
    if (m_app->globalShipType().isNull()) {
        m_app->setGlobalShipType(ShipEstimate::recordCode(ShipEstimate::Carrier::Ground));
        m_app->setGlobalShipTypeSelected(ShipEstimate::label(ShipEstimate::Carrier::Ground));
    } else if (m_app->globalShipType() != ShipEstimate::recordCode(ShipEstimate::Carrier::Ground)
               && m_app->globalShipType() != ShipEstimate::recordCode(ShipEstimate::Carrier::Air)) {
        // A reopened draft brings its stored carrier ("Ground", "Air"), not the record's code and
        // label: the row shows the carrier the draft was saved with.
        const ShipEstimate::Carrier carrier = ShipEstimate::carrierOfStoredText(m_app->globalShipType());
        m_app->setGlobalShipType(ShipEstimate::recordCode(carrier));
        m_app->setGlobalShipTypeSelected(ShipEstimate::label(carrier));
    }
    if (currentMode == OrderInProgress::kView) {
        m_title = localized(QT_TRANSLATE_NOOP("OrderDetail", "Order Details"));
        hideDraftAndTemplateButtons();
    }
    if (currentMode == OrderInProgress::kTemplate) {
        // The two-argument arg() fills both places in one pass, so a name that itself contains a
        // place marker is kept as it is: a template called "Flu %1" gives "Template - {Flu %1}".
        // Two chained calls would replace the marker inside the name.
        m_title = QStringLiteral("%1 {%2}").arg(localized(QT_TRANSLATE_NOOP("OrderDetail", "Template -")),
                                                m_record->templateName());
        m_saveDraftEnabled = false;
        m_templateMenuEnabled = false;
    }
    if (currentMode == OrderInProgress::kDraft) {
        m_title = QStringLiteral("%1 {%2}").arg(localized(QT_TRANSLATE_NOOP("OrderDetail", "Sample Request")),
                                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Draft Mode")));
        m_templateMenuEnabled = true;
    }

    // Passing this as the context object ends the connection when the controller is destroyed. The
    // capture is created further down and only with a session and a presenter, so the handler
    // looks for it at each post and otherwise asks the view to scroll.
    connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
            [this](const QString &name, QObject *) {
                // Only the screen the rep sees takes its pad's touch (a screen under it sleeps).
                if (name != QLatin1String("SteadySignature") || appearance() != Appearance::Appeared)
                    return;
                if (m_capture)
                    m_capture->scrollToBottom();
                else
                    emit scrollToBottomRequested();
            });
    if (m_session)
        m_session->clearSignature();
    const QVariant detailProducts = m_record->detailProducts();
    if (detailProducts.typeId() == QMetaType::QVariantList && !detailProducts.toList().isEmpty())
        m_record->removeDetailProducts();

    if (m_app->globalClientOptionCanDisburseOn() && currentMode == OrderInProgress::kDisbursement) {
        m_title = localized(QT_TRANSLATE_NOOP("OrderDetail", "Disbursement Request"));
        hideDraftAndTemplateButtons();
    }
    // The last of the title choices, so it overrides whatever the mode gave. m_storeBefore is
    // copied right after it, which lets the signature capture receive the final title; a title set
    // later would not reach it.
    if (!m_disbursementView.isEmpty())
        m_title = localized(QT_TRANSLATE_NOOP("OrderDetail", "Disbursement Details"));
    m_storeBefore = m_title;
    if (m_session && presenter()) {
        SignatureCapture::Options capture;
        capture.hasQuantity = [this] { return hasQuantity(); };
        capture.chooseImageFile = m_options.chooseImageFile;
        if (!capture.chooseImageFile) {
            // The camera and the photo library are a picture file chosen in the presenter's dialog.
            Presenter *shown = presenter();
            capture.chooseImageFile = [shown](std::function<void(const QString &)> chosen) {
                shown->chooseImageFile(localized(QT_TRANSLATE_NOOP("OrderDetail", "Choose a photo of the signature")),
                                       std::move(chosen));
            };
        }
        capture.clock = m_options.clock;
        m_capture = std::make_unique<SignatureCapture>(*m_app, m_screen, *m_session, *presenter(), actions(), capture);
        m_capture->setStoreBefore(m_storeBefore);
        // The request form is given the capture by reference, so the capture must be created first
        // and must live as long as the request does.
        m_request = std::make_unique<SignatureRequest>(*m_app, m_screen, *m_session, *presenter(), *m_capture,
                                                       actions(), [this] { return hasQuantity(); });
    }
    if (m_managedObjectContext && presenter()) {
        OrderSubmit::Env env;
        env.context = m_managedObjectContext;
        env.presenter = presenter();
        // A sender from the options replaces the service call; only without one is the sender
        // built from the app's defaults.
        env.send = m_options.send ? m_options.send : AllocationRefresh::serviceSender(m_app->defaults());
        env.badge.presenter = presenter();
        env.badge.state = m_app;
        m_submit = std::make_unique<OrderSubmit>(std::move(env));
    }
    if (m_app->globalLocationTrackOn()) {
        auto *tracker = new LocationTracker(new NullLocationProvider(this), LocationTracker::Updates::KeepLast, this);
        tracker->CurrentLocationIdentifier(m_app->globalLocationTrack());
    }
    if (m_app->globalClientName().toLower() == QLatin1String("bexton"))
        hideDraftAndTemplateButtons();

    // All three conditions must hold, and the client name must match exactly, including its case.
    m_screen.isShippingNotificationEnabled = m_app->globalClientName() == QLatin1String("tamsor")
                                             && m_app->clientOptionShipAcknowlegementOn()
                                             && currentMode != OrderInProgress::kDisbursement;
    // The ship-to's addresses are the first targets; the section has room for three.
    const QString email = m_app->globalHcpDictionary().value(QStringLiteral("email")).toString();
    if (!email.isNull()) {
        const QStringList pieces = email.split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            // The limit is tested before each append, so with room for three, "a,b,c,d" leaves a,
            // b and c in their order and drops d.
            if (m_screen.targetNotificationList.size() >= OrderScreenModel::kMaxNotificationTargets)
                break;
            m_screen.targetNotificationList.append(piece);
        }
    }
    restoreOrderOptions();
    emit barChanged();

    // Called for its effect, as the result is not used. reloadData fetches through
    // m_fetchedResultsController and skips the fetch while that is null, so this call belongs
    // before it.
    fetchedResultsController();
    reloadData();
}

void OrderDetailViewController_iPad::viewWillAppear()
{
    updateOrderDetailsUIWithReachability(false);
}

void OrderDetailViewController_iPad::viewWillDisappear()
{
    textFieldShouldEndEditing();
}

void OrderDetailViewController_iPad::updateOrderDetailsUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}

void OrderDetailViewController_iPad::willRotateToInterfaceOrientation_duration(int, double)
{
    // An open template menu is closed as the rotation starts.
    m_templateMenuOpen = false;
}

void OrderDetailViewController_iPad::didRotateFromInterfaceOrientation(int)
{
    const auto orientation = Qt::ScreenOrientation(interfaceOrientation());
    if (orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation)
        emit scrollToBottomRequested();
}

// ---- the table

OrderScreenInputs OrderDetailViewController_iPad::inputs() const
{
    OrderScreenInputs in;
    in.state = m_app;
    in.session = m_session;
    in.screen = m_screen;
    if (m_app) {
        // In "VIEW" the order being shown is used when there is one. Otherwise the app's order
        // counts only if the ship-to was chosen by way of kFromHcp; in the remaining cases
        // in.order stays null, and callers must test it.
        if (mode() == OrderInProgress::kView && m_moDATA)
            in.order = m_moDATA;
        else if (m_app->globalHcpChosen() == OrderInProgress::kFromHcp)
            in.order = m_app->globalOrderMO();
    }
    in.disbursementView = !m_disbursementView.isEmpty();
    in.lines = lines();
    in.online = m_scaffold->online();
    // The language the translator speaks, so the disclaimers never differ from the other texts.
    in.preferredLanguage = m_options.language.value_or(PreferredLanguages::appLanguage());
    const QDateTime now = m_record ? m_record->now() : QDateTime::currentDateTime();
    in.zone = m_options.deviceZone;
    // The date is taken after converting to the device's zone, since the day can differ: 23:30 UTC
    // on 1 March is already 2 March in a zone two hours ahead.
    in.today = now.toTimeZone(in.zone).date();
    return in;
}

int OrderDetailViewController_iPad::numberOfSectionsInTableView() const
{
    return OrderScreenModel::numberOfSections(inputs());
}

int OrderDetailViewController_iPad::tableView_numberOfRowsInSection(int section) const
{
    return OrderScreenModel::numberOfRows(inputs(), section);
}

void OrderDetailViewController_iPad::reloadData()
{
    if (!m_app)
        return;
    if (m_fetchedResultsController) {
        QString error;
        // A failed fetch is logged and the reload goes on with whatever lines() returns.
        if (!m_fetchedResultsController->performFetch(&error))
            qCWarning(lcOrderEntry) << "the order's lines could not be fetched:" << error;
    }
    // What counting and building the rows does to the record, in the order the table asks for them.
    if (!readOnly())
        OrderScreenModel::countLines(*m_app);
    if (mode() == OrderInProgress::kTemplate || mode() == OrderInProgress::kDraft)
        OrderScreenModel::shipToBuilt(*m_app);
    // Taken after the line count and ship-to steps, which write to the app, so the steps below see
    // their results. padBuilt and requestFormBuilt then change the session and m_screen, while
    // this value still holds a copy of the old screen state. That is why inputs() is called again
    // before the sections are built; without the second call the rows would show the state from
    // before those steps.
    OrderScreenInputs in = inputs();
    if (in.order)
        OrderScreenModel::carrierBuilt(*m_app, in.order);
    if (m_session)
        OrderScreenModel::padBuilt(*m_session, in);
    OrderScreenModel::requestFormBuilt(m_screen, in);
    in = inputs();

    const int previousSelection = m_selectedLine;
    applySections(OrderScreenModel::sections(in));
    // Once accepted, the pad row says when the order was signed.
    const int signature = OrderScreenModel::signatureSection(in);
    if (m_capture && m_screen.signatureAccepted() && !m_capture->signedAt().isEmpty()) {
        const int pad = m_table->rowCount(signature) - 1;
        // The pad is looked for in the section's last row, and the identifier is checked because
        // another kind of row may stand there. Without the check the signing time could be written
        // into the wrong cell.
        if (m_table->row(signature, pad).cellIdentifier == OrderCellId::name(OrderCellId::Signature)) {
            m_table->setValue(signature, pad, OrderViewTag::SignedLabel, m_capture->signedAt());
            m_table->setTagHidden(signature, pad, OrderViewTag::SignedLabel, false);
        }
    }
    emit signatureChanged();
    m_shownLineIds.clear();
    for (const ManagedObjectPtr &line : in.lines)
        m_shownLineIds.append(line->storeId());

    // The quantities the rows show are the ones stored.
    bool changed = false;
    // Only rows within the list are written, and only when the stored number differs. A line
    // without a user_input reads as 0, so a shown 0 causes no write, while a stored 2 against a
    // shown 5 is replaced. The context is saved once after the loop, and not at all when nothing
    // changed.
    for (const auto &[row, value] : OrderScreenModel::lineWriteBacks(in)) {
        if (row < 0 || row >= in.lines.size())
            continue;
        if (in.lines.at(row)->value(QStringLiteral("user_input")).toLongLong() != value) {
            in.lines.at(row)->setValue(QStringLiteral("user_input"), value);
            changed = true;
        }
    }
    if (changed && m_managedObjectContext) {
        QString error;
        if (!m_managedObjectContext->save(&error))
            qCWarning(lcOrderEntry) << "the lines' quantities could not be saved:" << error;
    }
    // Rows count from 0, so with two lines left a selection of 2 is cleared and 1 is kept. A
    // selection of -1 means none and passes through the other branch.
    if (previousSelection >= in.lines.size())
        selectLine(-1);
    else
        emit selectionChanged();
}

// Changes the table in place rather than through reloadData, so no fetch runs and no quantities
// are saved. The lock is recorded in the session first, and releasing it also withdraws the
// acceptance of the signature. Locking ends any text editing before the inputs are read.
void OrderDetailViewController_iPad::preventUserEdit(bool lock)
{
    if (m_session)
        m_session->setPreventEdit(lock ? OrderScreenSession::kYes : OrderScreenSession::kNo);
    if (!lock)
        m_screen.isSignatureAcepted = QStringLiteral("NO");
    if (lock)
        textFieldShouldEndEditing();
    // Read only after the lock and the acceptance have been set, because the rows rebuilt below
    // come from this value.
    const OrderScreenInputs in = inputs();
    QList<int> reloads;
    for (const OrderScreenModel::ViewChange &change : OrderScreenModel::editLockChanges(lock, in)) {
        using Property = OrderScreenModel::ViewChange::Property;
        switch (change.property) {
        case Property::Enabled:
            m_table->setTagEnabled(change.section, change.row, change.tag, change.value);
            break;
        case Property::Hidden:
            m_table->setTagHidden(change.section, change.row, change.tag, change.value);
            break;
        case Property::SelectionHighlight:
            m_table->setValue(change.section, change.row, OrderScreenModel::kSelectionHighlight, change.value);
            break;
        case Property::ReloadSection:
            // A section is noted once however many changes ask for it, and is rebuilt after the
            // single changes have been applied. The rebuild replaces the rows the table already
            // has; it neither adds nor removes rows, so a change in their number needs reloadData.
            if (!reloads.contains(change.section))
                reloads.append(change.section);
            break;
        }
    }
    for (int section : reloads) {
        for (int row = 0; row < m_table->rowCount(section); ++row)
            m_table->setRow(section, row, OrderScreenModel::row(in, section, row));
    }
    emit barChanged();
}

void OrderDetailViewController_iPad::setNavigationBarBackgroundCustomColor()
{
    // No colour is stored here: barColour() works it out from the current state whenever it is
    // read.
    emit barChanged();
}

// ---- transitions

bool OrderDetailViewController_iPad::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    // Both choices are refused for a read-only or locked order, and the product choice also once a
    // signature has been accepted. retainValues runs only when the transition is allowed, because
    // it may replace the app's current order; a refused one leaves that untouched. Other
    // transitions pass without it.
    if (identifier == kChooseHcpSegue) {
        if (readOnly() || (m_session && m_session->isLocked()))
            return false;
        retainValues();
        return true;
    }
    if (identifier == kProductChoiceSegue) {
        if (readOnly() || (m_session && m_session->isLocked()) || m_screen.signatureAccepted())
            return false;
        retainValues();
        return true;
    }
    return true;
}

// Settles which order the app holds while another screen is open. "VIEW" hands over the order
// shown, a draft keeps the one already set, and the remaining modes set null, so a new order is
// not taken for a change to an earlier one.
void OrderDetailViewController_iPad::retainValues()
{
    if (!m_app)
        return;
    // The carrier, its estimate and the instructions are in the record already (they are written
    // there as the rep chooses and types), whether or not their rows are drawn.
    // A reopened draft stays the order being edited, so Save Draft and Done replace it.
    if (readOnly())
        m_app->setGlobalOrderMO(m_moDATA);
    else if (mode() != OrderInProgress::kDraft)
        m_app->setGlobalOrderMO(ManagedObjectPtr());
}

void OrderDetailViewController_iPad::removeValues()
{
    // The record exists only when the controller was given an app, so without one this does
    // nothing.
    if (m_record)
        m_record->removeValues();
}
