#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/security/KTRCrypter.h"
#include "app/ui/LocationIdentifier.h"
#include "app/ui/Messages.h"
#include "orderentry/CarrierChoice.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/pickers/OrderTemplates.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignaturePointList.h"
#include "orderentry/screen/SignatureRequest.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/settings/PreferredLanguages.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {
const char *const kContext = "OrderDetail";

QString localized(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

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
    m_table = new TableModel(this);
    connect(m_table, &TableModel::rowActivated, this,
            &OrderDetailViewController_iPad::tableView_didSelectRowAtIndexPath);
    connect(m_table, &TableModel::viewActivated, this, &OrderDetailViewController_iPad::viewActivated);
    m_environment = m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment));
    if (!m_app)
        return;
    m_record = std::make_unique<OrderInProgress>(*m_app, m_app->defaults(), m_options.clock, m_options.deviceZone);
    if (m_session)
        m_record->setClearSignature([session = m_session] {
            if (session)
                session->clearSignature();
        });
    m_checking = m_options.checking;
    if (!m_checking) {
        m_ownedChecking = std::make_unique<CheckingInternet>(m_app, m_app->mainReachability(), m_app->presenter(),
                                                             CheckingInternet::Probe::fromBuild());
        m_checking = m_ownedChecking.get();
    }
    m_toolbar = new OfflineToolbar(m_checking, OfflineToolbar::Variant::Canonical, this);
    for (auto changed : {&OfflineToolbar::hiddenChanged, &OfflineToolbar::barTintChanged, &OfflineToolbar::tintChanged})
        connect(m_toolbar, changed, this, &OrderDetailViewController_iPad::toolbarChanged);
    if (m_session)
        connect(m_session, &OrderScreenSession::preventEditChanged, this, &OrderDetailViewController_iPad::barChanged);
}

OrderDetailViewController_iPad::~OrderDetailViewController_iPad() = default;

QString OrderDetailViewController_iPad::mode() const
{
    return m_app ? m_app->globalMode() : QString();
}

bool OrderDetailViewController_iPad::readOnly() const
{
    return mode() == OrderInProgress::kView;
}

QString OrderDetailViewController_iPad::cancelTitle() const
{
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
    if (m_barLook == OrderScreenActions::BarLook::Accepted)
        return kAccepted;
    if (m_session && m_session->isLocked())
        return kRed;
    if (mode() == OrderInProgress::kTemplate)
        return kBrown;
    return m_environment.toLower() == QLatin1String("qa") ? QStringLiteral("custom-tavola-trueteal")
                                                          : QStringLiteral("custom-tavola-blackberry");
}

bool OrderDetailViewController_iPad::offlineToolbarHidden() const
{
    return !m_toolbar || m_toolbar->hidden();
}

QColor OrderDetailViewController_iPad::offlineBarTint() const
{
    return m_toolbar ? m_toolbar->barTint() : QColor();
}

QColor OrderDetailViewController_iPad::offlineTint() const
{
    return m_toolbar ? m_toolbar->tint() : QColor();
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
        m_request = std::make_unique<SignatureRequest>(*m_app, m_screen, *m_session, *presenter(), *m_capture,
                                                       actions(), [this] { return hasQuantity(); });
    }
    if (m_managedObjectContext && presenter()) {
        OrderSubmit::Env env;
        env.context = m_managedObjectContext;
        env.presenter = presenter();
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

    if (m_toolbar)
        m_toolbar->observeReachability();
    m_screen.isShippingNotificationEnabled = m_app->globalClientName() == QLatin1String("tamsor")
                                             && m_app->clientOptionShipAcknowlegementOn()
                                             && currentMode != OrderInProgress::kDisbursement;
    // The ship-to's addresses are the first targets; the section has room for three.
    const QString email = m_app->globalHcpDictionary().value(QStringLiteral("email")).toString();
    if (!email.isNull()) {
        const QStringList pieces = email.split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            if (m_screen.targetNotificationList.size() >= OrderScreenModel::kMaxNotificationTargets)
                break;
            m_screen.targetNotificationList.append(piece);
        }
    }
    restoreOrderOptions();
    emit barChanged();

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
    if (m_toolbar)
        m_toolbar->update(prove);
}

void OrderDetailViewController_iPad::willRotateToInterfaceOrientation_duration(int, double)
{
    m_templateMenuOpen = false;
}

void OrderDetailViewController_iPad::didRotateFromInterfaceOrientation(int)
{
    const auto orientation = Qt::ScreenOrientation(interfaceOrientation());
    if (orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation)
        emit scrollToBottomRequested();
}

// ---- the lines

FetchedResultsController *OrderDetailViewController_iPad::fetchedResultsController()
{
    if (m_fetchedResultsController || !m_app)
        return m_fetchedResultsController;
    m_managedObjectContext = m_app->managedObjectContext();
    if (!m_managedObjectContext)
        return nullptr;
    FetchRequest request(QStringLiteral("ActiveOrder"));
    request.setFetchBatchSize(200);
    request.setSortDescriptors({SortDescriptor{QStringLiteral("productname"), true}});
    const QString territory = m_record->territoryId();
    if (mode() != OrderInProgress::kDisbursement && !territory.isEmpty())
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territory));
    m_fetchedResultsController =
        new FetchedResultsController(m_managedObjectContext, request, QString(), QString(), this);
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this,
            &OrderDetailViewController_iPad::linesChanged);
    QString error;
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcOrderEntry) << "the order's lines could not be fetched:" << error;
    return m_fetchedResultsController;
}

QList<ManagedObjectPtr> OrderDetailViewController_iPad::lines() const
{
    return m_fetchedResultsController ? m_fetchedResultsController->fetchedObjects() : QList<ManagedObjectPtr>();
}

void OrderDetailViewController_iPad::linesChanged()
{
    // A quantity saved by a keystroke redraws its own cell, and a deleted line has left the table
    // already; only a line that was not there before rebuilds the table.
    for (const ManagedObjectPtr &line : lines()) {
        if (!m_shownLineIds.contains(line->storeId())) {
            reloadData();
            return;
        }
    }
}

void OrderDetailViewController_iPad::UpdateAOValue(qint64 value, int row)
{
    const QList<ManagedObjectPtr> rows = lines();
    if (row < 0 || row >= rows.size() || !m_managedObjectContext)
        return;
    rows.at(row)->setValue(QStringLiteral("user_input"), value);
    if (m_record)
        m_record->setEdited();
    QString error;
    if (!m_managedObjectContext->save(&error))
        qCWarning(lcOrderEntry) << "a line's quantity could not be saved:" << error;
}

// ---- the table

OrderScreenInputs OrderDetailViewController_iPad::inputs() const
{
    OrderScreenInputs in;
    in.state = m_app;
    in.session = m_session;
    in.screen = m_screen;
    if (m_app) {
        if (mode() == OrderInProgress::kView && m_moDATA)
            in.order = m_moDATA;
        else if (m_app->globalHcpChosen() == OrderInProgress::kFromHcp)
            in.order = m_app->globalOrderMO();
    }
    in.disbursementView = !m_disbursementView.isEmpty();
    in.lines = lines();
    in.online = m_checking && m_checking->doDeepCheckingInternetService() != 0;
    // The language the translator speaks, so the disclaimers never differ from the other texts.
    in.preferredLanguage = m_options.language.value_or(PreferredLanguages::appLanguage());
    const QDateTime now = m_record ? m_record->now() : QDateTime::currentDateTime();
    in.zone = m_options.deviceZone;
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
        if (!m_fetchedResultsController->performFetch(&error))
            qCWarning(lcOrderEntry) << "the order's lines could not be fetched:" << error;
    }
    // What counting and building the rows does to the record, in the order the table asks for them.
    if (!readOnly())
        OrderScreenModel::countLines(*m_app);
    if (mode() == OrderInProgress::kTemplate || mode() == OrderInProgress::kDraft)
        OrderScreenModel::shipToBuilt(*m_app);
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
        if (m_table->row(signature, pad).cellIdentifier == QLatin1String("_signature")) {
            m_table->setValue(signature, pad, 554, m_capture->signedAt());
            m_table->setTagHidden(signature, pad, 554, false);
        }
    }
    emit signatureChanged();
    m_shownLineIds.clear();
    for (const ManagedObjectPtr &line : in.lines)
        m_shownLineIds.append(line->storeId());

    // The quantities the rows show are the ones stored.
    bool changed = false;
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
    if (previousSelection >= in.lines.size())
        selectLine(-1);
    else
        emit selectionChanged();
}

void OrderDetailViewController_iPad::preventUserEdit(bool lock)
{
    if (m_session)
        m_session->setPreventEdit(lock ? OrderScreenSession::kYes : OrderScreenSession::kNo);
    if (!lock)
        m_screen.isSignatureAcepted = QStringLiteral("NO");
    if (lock)
        textFieldShouldEndEditing();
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
    emit barChanged();
}

// ---- selection, deletion and typing

int OrderDetailViewController_iPad::selectedFlatRow() const
{
    return m_selectedLine < 0 ? -1 : m_table->flatIndex(2, m_selectedLine);
}

void OrderDetailViewController_iPad::selectLine(int line)
{
    m_selectedLine = line;
    m_keyboardShown = line >= 0;
    emit selectionChanged();
}

void OrderDetailViewController_iPad::tableView_didSelectRowAtIndexPath(int section, int row)
{
    if (section != 2 || readOnly())
        return;
    if (m_session && (m_session->isLocked() || m_session->isSigning()))
        return;
    if (row < 0 || row > lines().size())
        return;
    m_keyboardObservable = 0;
    selectLine(row);
}

bool OrderDetailViewController_iPad::tableView_canEditRowAtIndexPath(int section, int row) const
{
    return OrderScreenModel::canEditRow(inputs(), section, row);
}

void OrderDetailViewController_iPad::tableView_commitEditingStyle_forRowAtIndexPath(int section, int row)
{
    if (!tableView_canEditRowAtIndexPath(section, row))
        return;
    if (section == 2) {
        const QList<ManagedObjectPtr> rows = lines();
        if (row >= rows.size() || !m_managedObjectContext)
            return;
        m_managedObjectContext->deleteObject(rows.at(row));
        QString error;
        if (!m_managedObjectContext->save(&error))
            qCWarning(lcOrderEntry) << "a line could not be deleted:" << error;
        if (m_selectedLine == row)
            selectLine(-1);
        else if (m_selectedLine > row)
            selectLine(m_selectedLine - 1);
        m_table->removeRow(section, row);
        m_shownLineIds.removeAll(rows.at(row)->storeId());
        m_record->setEdited();
        // The rows after it moved up: their quantities and indices are drawn again.
        reloadData();
        return;
    }
    if (section == 4 && ShippingNotifications::removeNotificationTarget(m_screen, row, actions()))
        keepOrderOptions();
}

QuantityEntry::Situation OrderDetailViewController_iPad::situation() const
{
    QuantityEntry::Situation s;
    s.online = m_checking && m_checking->doDeepCheckingInternetService() != 0;
    s.mode = mode();
    if (m_app) {
        s.clientOptionBO = m_app->globalClientOptionBO();
        s.clientOptionBOAlloc = m_app->globalClientOptionBO_Alloc();
    }
    const OrderScreenInputs in = inputs();
    s.storedDisbursement =
        in.order && in.order->value(QStringLiteral("status")).toString() == QLatin1String("Disbursement");
    return s;
}

void OrderDetailViewController_iPad::applyLook(int row, const QuantityEntry::LineLook &look)
{
    // An invalid colour keeps the prototype's: the row holds no value for it (a null QColor would
    // be drawn black).
    const auto colour = [](const QColor &c) { return c.isValid() ? QVariant(c) : QVariant(); };
    m_table->setValue(2, row, OrderScreenModel::kTextColour, colour(look.text));
    m_table->setValue(2, row, OrderScreenModel::kBackground, colour(look.background));
    m_table->setValue(2, row, OrderScreenModel::kHighlightedText, colour(look.highlightedText));
}

void OrderDetailViewController_iPad::hiddenTextFieldKey(const QString &text)
{
    const TableRow selected = m_table->row(2, m_selectedLine);
    const QList<ManagedObjectPtr> rows = lines();
    QuantityEntry::KeyContext context;
    context.locked = m_session && m_session->isLocked();
    // The add-product row shows no quantity, so it takes no keys.
    if (m_selectedLine >= 0 && m_selectedLine < rows.size())
        context.selectedText = selected.values.value(OrderScreenModel::kDetailLabel).toString();
    context.keyboardObservable = m_keyboardObservable;
    if (m_selectedLine >= 0 && m_selectedLine < rows.size())
        context.line = QuantityEntry::Line::fromActiveOrder(*rows.at(m_selectedLine));
    context.situation = situation();

    QuantityEntry::Change change;
    change.current = QString();
    change.replacement = text;
    const QuantityEntry::FieldAnswer answer = QuantityEntry::shouldChange(kHiddenTextFieldTag, change, context);
    if (!answer.quantity)
        return;
    const QuantityEntry::Keystroke &key = *answer.quantity;
    m_keyboardObservable = key.keyboardObservable;
    m_table->setValue(2, m_selectedLine, OrderScreenModel::kDetailLabel, key.text);
    applyLook(m_selectedLine, key.look);
    if (!key.banner.isEmpty() && presenter())
        presenter()->showBanner(localized(QuantityEntry::kBannerTitle), localized(key.banner.toUtf8().constData()),
                                Presenter::BannerType::Error, 3000);
    UpdateAOValue(key.stored, m_selectedLine);
}

QVariantMap OrderDetailViewController_iPad::textField_shouldChangeCharactersInRange_replacementString(
    int tag, const QString &current, int start, int length, const QString &replacement)
{
    QuantityEntry::KeyContext context;
    context.locked = m_session && m_session->isLocked();
    context.keyboardObservable = m_keyboardObservable;
    context.situation = situation();
    QuantityEntry::Change change{current, start, length, replacement};
    const QuantityEntry::FieldAnswer answer = QuantityEntry::shouldChange(tag, change, context);
    QString text = current;
    if (answer.text) {
        text = *answer.text;
    } else if (answer.accept) {
        const int from = qBound(0, start, int(current.size()));
        const int count = qBound(0, length, int(current.size()) - from);
        text = QString(current).replace(from, count, replacement);
    }
    const bool changed = answer.accept || answer.text.has_value();
    // What the rep types is in the record at once, so nothing depends on the row staying drawn.
    if (changed)
        storeFieldText(tag, text);
    return {{QStringLiteral("accept"), changed}, {QStringLiteral("text"), text}};
}

void OrderDetailViewController_iPad::storeFieldText(int tag, const QString &text)
{
    using QuantityEntry::Field;
    switch (QuantityEntry::fieldOfTag(tag)) {
    case Field::Instructions:
        if (m_app)
            m_app->setGlobalShipInfo(text);
        m_table->setValue(3, 0, kInstructionsTag, text);
        break;
    case Field::RequestEmail:
    case Field::RequestSms:
    case Field::RequestFax:
        if (m_request)
            m_request->fieldEdited(tag, text);
        break;
    case Field::NotificationTarget:
        if (ShippingNotifications::targetEdited(m_screen, tag, text))
            keepOrderOptions();
        break;
    case Field::Quantity:
    case Field::Prototype:
        break;
    }
}

void OrderDetailViewController_iPad::textFieldDidEndEditing(int tag, const QString &text)
{
    if (QuantityEntry::fieldOfTag(tag) == QuantityEntry::Field::Prototype)
        return;
    storeFieldText(tag, text);
}

void OrderDetailViewController_iPad::textFieldShouldEndEditing()
{
    if (m_keyboardShown) {
        m_keyboardShown = false;
        emit selectionChanged();
    }
}

// ---- views touched in rows

void OrderDetailViewController_iPad::viewActivated(int section, int, int tag)
{
    if (!m_record)
        return;
    if (section == 1 && tag == kShipToControlTag) {
        performSegueFromControl(kChooseHcpSegue, this);
        return;
    }
    if (section == 2 && tag == kAddProductControlTag) {
        performSegueFromControl(kProductChoiceSegue, this);
        return;
    }
    const OrderScreenActions screenActions = actions();
    switch (tag) {
    case kTrackingButtonTag:
        if (section == 0 && presenter())
            ShippingNotifications::openTrackingUrl(
                m_table->row(0, 0).values.value(OrderScreenModel::kTrackingKey).toString(), *presenter());
        return;
    case kNotificationSwitchTag:
        ShippingNotifications::enableShippingNotification(m_screen, m_app->globalHcpDictionary(), screenActions);
        keepOrderOptions();
        return;
    case kAddTargetButtonTag:
        if (!(m_session && m_session->isLocked())
            && ShippingNotifications::addNewNotificationTarget(m_screen, screenActions))
            keepOrderOptions();
        return;
    case kMonthButtonTag:
        if (presenter())
            ShippingNotifications::monthStepper_touchUpInside(m_screen, *presenter(), repeatActions());
        return;
    case kTimesButtonTag:
        if (presenter())
            ShippingNotifications::timeStepper_touchUpInside(m_screen, *presenter(), repeatActions());
        return;
    default:
        break;
    }
    if (m_request) {
        switch (tag) {
        case kRequestSwitchTag:
            m_request->enableSignatureRequest();
            return;
        case kRequestByEmailTag:
            m_request->enableSignatureRequestByEmail();
            return;
        case kRequestBySmsTag:
            m_request->enableSignatureRequestBySms();
            return;
        case kRequestByFaxTag:
            m_request->enableSignatureRequestByFax();
            return;
        case kRequestCancelTag:
            m_request->cancelSignatureRequest();
            return;
        case kRequestAcceptTag:
            m_request->acceptSignatureRequest();
            return;
        default:
            break;
        }
    }
    if (m_capture) {
        switch (tag) {
        case kSignatureAcceptTag:
            m_capture->accept_sig();
            return;
        case kSignatureClearTag:
            m_capture->delete_sig();
            return;
        default:
            break;
        }
    }
    if (section == 4 && (tag == kGroundButtonTag || tag == kAirButtonTag)) {
        if (readOnly() || (m_session && m_session->isLocked()) || m_screen.signatureAccepted())
            return;
        if (tag == kGroundButtonTag)
            CarrierChoice::Carrier_Ground(*m_record);
        else if (presenter())
            CarrierChoice::Carrier_Air(*m_record, *presenter());
        const OrderScreenInputs in = inputs();
        m_table->setRow(4, 0, OrderScreenModel::row(in, 4, 0));
    }
}

// ---- transitions

bool OrderDetailViewController_iPad::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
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
    if (m_record)
        m_record->removeValues();
}

// ---- what the order keeps besides its lines

void OrderDetailViewController_iPad::restoreOrderOptions()
{
    const OrderInProgress::OrderOptions kept = m_record->orderOptions();
    // Only the horizons the interval offers (a stored draft may hold any pair of numbers).
    m_screen.selectedMonths = std::clamp<qint64>(kept.selectedMonths, 0, 6);
    const QList<qint64> horizons = ShippingNotifications::timesButtonArray(m_screen.selectedMonths);
    m_screen.timesToRepeat = horizons.contains(kept.timesToRepeat) ? kept.timesToRepeat : horizons.constFirst();
    if (mode() == OrderInProgress::kDisbursement)
        return;
    if (kept.notificationsOn)
        m_screen.isShippingNotificationEnabled = *kept.notificationsOn;
    if (kept.targets)
        m_screen.targetNotificationList = kept.targets->mid(0, OrderScreenModel::kMaxNotificationTargets);
}

void OrderDetailViewController_iPad::keepOrderOptions()
{
    if (!m_record || readOnly())
        return;
    OrderInProgress::OrderOptions options;
    options.selectedMonths = m_screen.selectedMonths;
    options.timesToRepeat = m_screen.timesToRepeat;
    options.notificationsOn = m_screen.isShippingNotificationEnabled;
    options.targets = m_screen.targetNotificationList;
    m_record->setOrderOptions(options);
    m_record->setEdited();
}

bool OrderDetailViewController_iPad::orderTouched() const
{
    if (!m_record || readOnly())
        return false;
    if (m_record->isEdited())
        return true;
    // A signature, or a request for one, is on this screen only.
    if (m_screen.signatureAccepted() || m_screen.isSignatureRequestEnabled)
        return true;
    if (m_session && !m_session->globsigCoordinates().isEmpty())
        return true;
    return m_capture && !m_capture->photo().isNull();
}

void OrderDetailViewController_iPad::cancel()
{
    // The order is on the device while its submit runs: Cancel neither drops it nor leaves before
    // the answer; the submit's end takes the screen back to the list.
    if (m_submit && m_submit->isBusy())
        return;
    textFieldShouldEndEditing();
    if (!orderTouched() || !presenter()) {
        leaveOrder();
        return;
    }
    QPointer<OrderDetailViewController_iPad> self(this);
    const bool draft = mode() == OrderInProgress::kDraft;
    presenter()->presentAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Discard this order?")),
        draft ? localized(QT_TRANSLATE_NOOP("OrderDetail", "The changes made since the draft was saved will be lost."))
              : localized(QT_TRANSLATE_NOOP("OrderDetail",
                                            "The quantities, signature and choices of this order will be lost.")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "Keep Editing")), Presenter::ActionStyle::Cancel, {}},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "Discard")), Presenter::ActionStyle::Destructive, [self] {
              if (self)
                  self->leaveOrder();
          }}});
}

void OrderDetailViewController_iPad::leaveOrder()
{
    removeValues();
    performSegueWithIdentifier(kUnwindToOrdersSegue);
}

// Rows of the same cell are redrawn in place, so a cell that is being touched (the pad while the
// rep signs, a field being typed in) keeps its touch, and rows that come or go leave the table
// where the rep had it.
void OrderDetailViewController_iPad::applySections(const QList<TableSection> &sections)
{
    m_table->updateSections(sections);
}

// ---- what the row units do to the screen

OrderScreenActions OrderDetailViewController_iPad::actions()
{
    QPointer<OrderDetailViewController_iPad> self(this);
    OrderScreenActions a;
    a.reloadSection = [self](int) {
        if (self)
            self->reloadData();
    };
    a.reloadRows = [self](int, const QList<int> &) {
        if (self)
            self->reloadData();
    };
    a.reloadSignatureSection = [self] {
        if (self)
            self->reloadData();
    };
    a.preventUserEdit = [self](bool lock) {
        if (self)
            self->preventUserEdit(lock);
    };
    a.scrollingToBottom = [self] {
        if (self)
            emit self->scrollToBottomRequested();
    };
    a.setTitle = [self](const QString &title) {
        if (!self)
            return;
        self->m_title = title;
        emit self->barChanged();
    };
    a.setScrollEnabled = [self](bool enabled) {
        if (!self)
            return;
        self->m_scrollEnabled = enabled;
        emit self->signatureChanged();
    };
    a.setDoneEnabled = [self](bool enabled) {
        if (!self)
            return;
        self->m_doneEnabled = enabled;
        emit self->barChanged();
    };
    a.enableBarButtons = [self](bool saveDraft, bool templateMenu) {
        if (!self)
            return;
        self->m_saveDraftEnabled = saveDraft;
        self->m_templateMenuEnabled = templateMenu;
        emit self->barChanged();
    };
    a.hideBarButtons = [self] {
        if (!self)
            return;
        self->hideDraftAndTemplateButtons();
        emit self->barChanged();
    };
    a.setBarLook = [self](OrderScreenActions::BarLook look) {
        if (!self)
            return;
        self->m_barLook = look;
        emit self->barChanged();
    };
    a.setPadTakesTouches = [self](bool takes) {
        if (!self)
            return;
        self->m_padTakesTouches = takes;
        emit self->signatureChanged();
    };
    return a;
}

OrderScreenActions OrderDetailViewController_iPad::repeatActions()
{
    // A choice of the sheets is kept in the record as it is made.
    OrderScreenActions a = actions();
    QPointer<OrderDetailViewController_iPad> self(this);
    a.reloadRows = [self](int, const QList<int> &) {
        if (!self)
            return;
        self->keepOrderOptions();
        self->reloadData();
    };
    return a;
}

bool OrderDetailViewController_iPad::hasQuantity() const
{
    for (const ManagedObjectPtr &line : lines())
        if (line->value(QStringLiteral("user_input")).toLongLong() > 0)
            return true;
    return false;
}

int OrderDetailViewController_iPad::signatureSection() const
{
    return OrderScreenModel::signatureSection(inputs());
}

QVariantMap OrderDetailViewController_iPad::signatureMethods() const
{
    const std::optional<SignatureCapture::MethodButtons> buttons =
        m_capture ? m_capture->buttonSignatureManager() : std::nullopt;
    if (!buttons)
        return {};
    return {{QStringLiteral("padShown"), buttons->padButtonShown},
            {QStringLiteral("padEnabled"), buttons->padButtonEnabled},
            {QStringLiteral("cameraShown"), buttons->cameraButtonShown},
            {QStringLiteral("cameraEnabled"), buttons->cameraButtonEnabled},
            {QStringLiteral("libraryShown"), buttons->libraryButtonShown},
            {QStringLiteral("libraryEnabled"), buttons->libraryButtonEnabled},
            {QStringLiteral("pad"), buttons->padShown},
            {QStringLiteral("photo"), buttons->photoShown}};
}

QVariant OrderDetailViewController_iPad::photoSignature() const
{
    if (m_capture && !m_capture->photo().isNull())
        return QVariant::fromValue(m_capture->photo());
    // A stored order signed with a photo shows it read-only.
    const int signature = OrderScreenModel::signatureSection(inputs());
    for (int row = 0; row < m_table->rowCount(signature); ++row) {
        const QVariant image = m_table->row(signature, row).values.value(OrderScreenModel::kSignatureImage);
        if (image.canConvert<QImage>() && !image.value<QImage>().isNull())
            return image;
    }
    return {};
}

void OrderDetailViewController_iPad::signatureMethodTapped(int tag)
{
    if (!m_capture)
        return;
    switch (tag) {
    case kPadButtonTag:
        m_capture->selectSignature();
        break;
    case kCameraButtonTag:
        m_capture->takePhoto();
        break;
    case kLibraryButtonTag:
        m_capture->selectPhoto();
        break;
    default:
        break;
    }
    emit signatureChanged();
}

// ---- Done

SubmitInputs OrderDetailViewController_iPad::submitInputs(const QString &iPadOrderId) const
{
    SubmitInputs in;
    in.screen = m_screen;
    in.mode = mode();
    in.signatureMode = m_capture ? int(m_capture->signatureMode()) : int(SignatureCapture::kPad);
    if (m_session) {
        in.signatureEntries = int(m_session->globsigCoordinates().size());
        in.signatureText = SignaturePointList::signatureText(m_session->globsigCoordinates());
    }
    if (m_capture && m_capture->signatureMode() != SignatureCapture::kPad)
        in.photoBase64 = m_capture->signatureText();
    in.shipTo = m_app->globalHcpDictionary();
    // The order is read from the record, never from the rows drawn.
    in.instructions = m_app->globalShipInfo();
    in.carrier = m_app->globalShipType();
    in.iPadOrderId = iPadOrderId;
    in.territoryId = m_record->territoryId();
    in.allocationId = m_app->defaults().stringForKey(QStringLiteral("KTR_allocationid"));
    in.clientId =
        KTRCrypter::deciphraData(m_app->defaults().stringForKey(QStringLiteral("KTR_clientid"))).value_or(QString());
    in.appVersion = QStringLiteral("v%1b%2").arg(QString::fromUtf8(BuildInfo::shortVersion),
                                                 QString::fromUtf8(BuildInfo::buildNumber));
    in.now = m_record->now();
    return in;
}

void OrderDetailViewController_iPad::done()
{
    if (!m_app || !m_submit || m_submit->isBusy() || readOnly() || !m_doneEnabled)
        return;
    textFieldShouldEndEditing();
    SubmitInputs in = submitInputs(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // The reopened draft is the order now: the submit deletes it in the order's own save.
    if (mode() == OrderInProgress::kDraft)
        in.replacesDraft = m_app->globalOrderMO();

    QPointer<OrderDetailViewController_iPad> self(this);
    // Done stays off from the tap until the submit has ended; the screen goes only then.
    m_doneEnabled = false;
    emit barChanged();
    auto finished = [self](const OrderSubmit::Outcome &outcome) {
        if (!self)
            return;
        using Result = OrderSubmit::Result;
        if (outcome.result == Result::NoQuantity || outcome.result == Result::Refused) {
            self->m_doneEnabled = true;
            emit self->barChanged();
            return;
        }
        self->m_barLook = OrderScreenActions::BarLook::Normal;
        self->setNavigationBarBackgroundCustomColor();
        self->removeValues();
        self->performSegueWithIdentifier(kUnwindToOrdersSegue);
    };
    // The checks, then the order saved as held, before the connectivity decision: from the tap on,
    // the order is on the device whatever happens to the app.
    if (!m_submit->begin(in, finished) || !m_submit->isBusy())
        return;
    if (!m_checking) {
        m_submit->proceed(false);
        return;
    }
    // The connectivity decision with its probe; the submit goes on when it answers.
    m_checking->doDeepCheckingInternetService(true, this, [self](int status) {
        if (self && self->m_submit)
            self->m_submit->proceed(status != 0);
    });
}

// ---- drafts and templates

void OrderDetailViewController_iPad::SaveDraft()
{
    if (!m_app || !m_submit || !m_managedObjectContext || !presenter() || readOnly())
        return;
    textFieldShouldEndEditing();
    if (m_app->globalHcpChosen().isEmpty()) {
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "No HCP Selected")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Must Select HCP To Save Draft!")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    }
    m_iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    SubmitInputs in = submitInputs(m_iPadOrderId);
    // The draft keeps every notification target (its reopening reads them back), not only the one
    // typed last.
    if (m_screen.isShippingNotificationEnabled)
        in.screen.shippingNotificationEmail =
            ShippingNotifications::joinedTargets(m_screen.targetNotificationList, QStringLiteral(","));
    // The reopened draft goes in the save that stores its replacement: a failed save keeps it.
    if (mode() == OrderInProgress::kDraft)
        in.replacesDraft = m_app->globalOrderMO();
    const OrderSubmit::Outcome outcome = m_submit->createOrder(OrderSubmit::kDraft, in);
    if (!outcome.order || m_managedObjectContext->hasChanges()) {
        m_managedObjectContext->rollback();
        presenter()->showBanner(localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Action not completed")),
                                Presenter::BannerType::Error, 3000);
        return;
    }
    removeValues();
    performSegueWithIdentifier(kUnwindToOrdersSegue);
}

bool OrderDetailViewController_iPad::removeDraft()
{
    if (!m_app || !m_managedObjectContext)
        return false;
    return OrderTemplates::removeDraft(*m_managedObjectContext, m_app->globalOrderMO());
}

void OrderDetailViewController_iPad::TemplateMenu_Clicked()
{
    showTemplateMenu();
}

void OrderDetailViewController_iPad::showTemplateMenu()
{
    if (!m_app || !presenter())
        return;
    QPointer<OrderDetailViewController_iPad> self(this);
    // Whether an HCP is chosen is read when the menu opens.
    const bool hcpChosen = !m_app->globalHcpChosen().isEmpty();
    QList<Presenter::Action> actions;
    actions.append({localized(QT_TRANSLATE_NOOP("OrderDetail", "Save Template")), Presenter::ActionStyle::Default,
                    [self, hcpChosen] {
                        if (!self)
                            return;
                        self->m_templateMenuOpen = false;
                        if (hcpChosen)
                            self->enterTemplateName();
                        else if (self->presenter())
                            SharedUi::basicMessage(
                                *self->presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "No HCP Selected")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Must Select HCP To Save Template!")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
                    }});
    if (m_app->globalSuppressTemplateMenu() != OrderInProgress::kTrue && mode() != OrderInProgress::kDraft)
        actions.append(
            {localized(QT_TRANSLATE_NOOP("OrderDetail", "Load Template")), Presenter::ActionStyle::Default,
             [self, hcpChosen] {
                 if (!self)
                     return;
                 self->m_templateMenuOpen = false;
                 if (!hcpChosen)
                     self->performSegueWithIdentifier(kTemplateSegue);
                 else if (self->presenter())
                     SharedUi::basicMessage(
                         *self->presenter(),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Loading Unavailable")),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "You Must Load Template Before Selecting HCP")),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
             }});
    m_templateMenuOpen = true;
    presenter()->presentActionSheet(QStringLiteral("Template:"),
                                    localized(QT_TRANSLATE_NOOP("OrderDetail", "Please select the following:")),
                                    actions, QStringLiteral("templateMenuButton"));
}

void OrderDetailViewController_iPad::enterTemplateName()
{
    if (!presenter())
        return;
    QPointer<OrderDetailViewController_iPad> self(this);
    presenter()->presentTextFieldAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Name")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "chose your template name")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Name")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "Create")), Presenter::ActionStyle::Default,
          [self](const QString &name) {
              if (self)
                  self->createTemplateNameAction(name);
          }},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "Cancel")), Presenter::ActionStyle::Cancel, {}}},
        OrderTemplates::kNameLength);
}

void OrderDetailViewController_iPad::createTemplateNameAction(const QString &typed)
{
    if (!m_managedObjectContext || !presenter())
        return;
    // Never longer than the name field holds, however the name came.
    const QString name = OrderTemplates::cappedName(typed);
    switch (OrderTemplates::checkName(*m_managedObjectContext, name)) {
    case OrderTemplates::NameCheck::Invalid:
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Invalid Template")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Your Template must have a valid name...")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    case OrderTemplates::NameCheck::InUse:
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Name In Use")),
                               localized(QT_TRANSLATE_NOOP(
                                   "OrderDetail", "Your Template Not Created Because That Current Name is in Usage")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    case OrderTemplates::NameCheck::Accepted:
        break;
    }
    m_templateName = name;
    createTemplate(m_templateName);
}

bool OrderDetailViewController_iPad::createTemplate(const QString &name)
{
    if (!m_app || !presenter())
        return false;
    m_managedObjectContext = m_app->managedObjectContext();
    if (!m_managedObjectContext)
        return false;
    m_iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const ManagedObjectPtr saved =
        OrderTemplates::createTemplate(*m_managedObjectContext, submitInputs(m_iPadOrderId), name, lines(),
                                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!saved) {
        presenter()->showBanner(localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Action not completed")),
                                Presenter::BannerType::Error, 3000);
        return false;
    }
    SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Success")),
                           localized(QT_TRANSLATE_NOOP("OrderDetail", "The template was saved successfully")),
                           localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
    return true;
}
