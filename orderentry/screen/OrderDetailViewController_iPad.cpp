#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/ui/LocationIdentifier.h"
#include "orderentry/CarrierChoice.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
const char *const kContext = "OrderDetail";

QString localized(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// The bar colours besides the environment's: system colours, drawn by the view's theme.
const QString kBrown = QStringLiteral("system-brown");
const QString kRed = QStringLiteral("system-red");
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
                if (name == QLatin1String("SteadySignature"))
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
    in.preferredLanguage = m_options.language.value_or(QLocale().uiLanguages().value(0));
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
    m_table->setSections(OrderScreenModel::sections(in));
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
        // The rows after it moved up: their quantities and indices are drawn again.
        reloadData();
        return;
    }
    if (section == 4) {
        const int target = row - 2;
        if (target < 0 || target >= m_screen.targetNotificationList.size())
            return;
        m_screen.targetNotificationList.removeAt(target);
        reloadData();
    }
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
    m_table->setValue(2, row, OrderScreenModel::kTextColour, look.text);
    m_table->setValue(2, row, OrderScreenModel::kBackground, look.background);
    m_table->setValue(2, row, OrderScreenModel::kHighlightedText, look.highlightedText);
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
        m_screen.signatureRequestEmail = text;
        break;
    case Field::RequestSms:
        m_screen.signatureRequestSms = text;
        break;
    case Field::RequestFax:
        m_screen.signatureRequestFax = text;
        break;
    case Field::NotificationTarget: {
        m_screen.shippingNotificationEmail = text;
        const int index = tag - 702;
        if (index >= 0 && index < m_screen.targetNotificationList.size())
            m_screen.targetNotificationList[index] = text;
        break;
    }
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
    m_app->setGlobalOrderMO(readOnly() ? m_moDATA : ManagedObjectPtr());
}

void OrderDetailViewController_iPad::removeValues()
{
    if (m_record)
        m_record->removeValues();
}

void OrderDetailViewController_iPad::cancel()
{
    textFieldShouldEndEditing();
    removeValues();
    performSegueWithIdentifier(kUnwindToOrdersSegue);
}
