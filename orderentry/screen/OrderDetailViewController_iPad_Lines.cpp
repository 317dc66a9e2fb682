/*
 * Keeps the product lines of the order and turns touches and keys into changes of them. A fetch of
 * ActiveOrder rows feeds the table, and a line's index in that fetch is also its row in the Lines
 * section, so selection, deletion and typing all work with the same index. A touch selects a line,
 * each key then goes through QuantityEntry, and the answer is drawn in the cell before
 * UpdateAOValue stores it. Text fields take a second path, through the same filter into
 * storeFieldText. Lines exist only after fetchedResultsController() has run once, and that call
 * needs m_record.
 */
#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/store/OrderCodes.h"
#include "app/ui/ScreenScaffold.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/screen/OrderDetailTexts.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureRequest.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

using OrderDetailTexts::localized;

// ---- the lines

FetchedResultsController *OrderDetailViewController_iPad::fetchedResultsController()
{
    // Built on the first successful call and reused afterwards. Without an app or a context
    // nothing is kept, so a later call tries again.
    if (m_fetchedResultsController || !m_app)
        return m_fetchedResultsController;
    m_managedObjectContext = m_app->managedObjectContext();
    if (!m_managedObjectContext)
        return nullptr;
    FetchRequest request(QStringLiteral("ActiveOrder"));
    request.setFetchBatchSize(200);
    request.setSortDescriptors({SortDescriptor{QStringLiteral("productname"), true}});
    // The territory and mode are read once, when the fetch is built; a later change of either does
    // not alter the lines. A disbursement, or an order with an empty territory, lists ActiveOrder
    // rows of every territory.
    const QString territory = m_record->territoryId();
    if (mode() != OrderInProgress::kDisbursement && !territory.isEmpty())
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territory));
    m_fetchedResultsController =
        new FetchedResultsController(m_managedObjectContext, request, QString(), QString(), this);
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this,
            &OrderDetailViewController_iPad::linesChanged);
    // A failed fetch is logged but the controller stays, so later calls return it without fetching
    // again.
    QString error;
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcOrderEntry) << "the order's lines could not be fetched:" << error;
    return m_fetchedResultsController;
}

// Does not build the fetch itself: before fetchedResultsController() has made one, the order
// simply has no lines.
QList<ManagedObjectPtr> OrderDetailViewController_iPad::lines() const
{
    return m_fetchedResultsController ? m_fetchedResultsController->fetchedObjects() : QList<ManagedObjectPtr>();
}

void OrderDetailViewController_iPad::linesChanged()
{
    // A quantity saved by a keystroke redraws its own cell, and a deleted line has left the table
    // already; only a line that was not there before rebuilds the table.
    for (const ManagedObjectPtr &line : lines()) {
        // With ids 4 and 7 shown, a fetch of 4, 7 and 9 rebuilds the table at 9, while a fetch of
        // 4 alone changes nothing.
        if (!m_shownLineIds.contains(line->storeId())) {
            reloadData();
            return;
        }
    }
}

void OrderDetailViewController_iPad::UpdateAOValue(qint64 value, int row)
{
    const QList<ManagedObjectPtr> rows = lines();
    // The add-product row sits one past the last line, so its index equals rows.size() and is
    // turned away here.
    if (row < 0 || row >= rows.size() || !m_managedObjectContext)
        return;
    rows.at(row)->setValue(QStringLiteral("user_input"), value);
    // Marked before the save, so the order counts as edited even when the save fails.
    if (m_record)
        m_record->setEdited();
    QString error;
    if (!m_managedObjectContext->save(&error))
        qCWarning(lcOrderEntry) << "a line's quantity could not be saved:" << error;
}

// ---- selection, deletion and typing

int OrderDetailViewController_iPad::selectedFlatRow() const
{
    // The selection is an index within the Lines section; the view needs the row counted over the
    // whole table, which shifts with the sections above.
    return m_selectedLine < 0 ? -1 : m_table->flatIndex(OrderSection::Lines, m_selectedLine);
}

// Selection and keyboard move together here, and -1 clears both. The signal goes out even for the
// same line, so touching a selected line brings back a keyboard that textFieldShouldEndEditing put
// away.
void OrderDetailViewController_iPad::selectLine(int line)
{
    m_selectedLine = line;
    m_keyboardShown = line >= 0;
    emit selectionChanged();
}

void OrderDetailViewController_iPad::tableView_didSelectRowAtIndexPath(int section, int row)
{
    if (section != OrderSection::Lines || readOnly())
        return;
    if (m_session && (m_session->isLocked() || m_session->isSigning()))
        return;
    // A row equal to the number of lines is let through: it is the add-product row, which can be
    // selected but takes no keys.
    if (row < 0 || row > lines().size())
        return;
    // The filter's running value belongs to one spell of typing; each touch starts it at 0, even
    // on the line already selected.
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
    if (section == OrderSection::Lines) {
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
        // The list was taken before the deletion, so it still holds the deleted line and can give
        // its id.
        m_shownLineIds.removeAll(rows.at(row)->storeId());
        m_record->setEdited();
        // The rows after it moved up: their quantities and indices are drawn again.
        reloadData();
        return;
    }
    // In the carrier section a deletable row is a notification target. The record is written only
    // when a target was really removed.
    if (section == OrderSection::Carrier && ShippingNotifications::removeNotificationTarget(m_screen, row, actions()))
        keepOrderOptions();
}

QuantityEntry::Situation OrderDetailViewController_iPad::situation() const
{
    QuantityEntry::Situation s;
    s.online = m_scaffold->online();
    s.mode = mode();
    if (m_app) {
        s.clientOptionBO = m_app->globalClientOptionBO();
        s.clientOptionBOAlloc = m_app->globalClientOptionBO_Alloc();
    }
    // This looks at the status of the stored order, apart from the mode the screen was opened in;
    // with no stored order it is false.
    const OrderScreenInputs in = inputs();
    s.storedDisbursement =
        in.order && in.order->value(QStringLiteral("status")).toString() == OrderCodes::kStatusDisbursement;
    return s;
}

void OrderDetailViewController_iPad::applyLook(int row, const QuantityEntry::LineLook &look)
{
    // An invalid colour keeps the prototype's: the row holds no value for it (a null QColor would
    // be drawn black).
    const auto colour = [](const QColor &c) { return c.isValid() ? QVariant(c) : QVariant(); };
    m_table->setValue(OrderSection::Lines, row, OrderScreenModel::kTextColour, colour(look.text));
    m_table->setValue(OrderSection::Lines, row, OrderScreenModel::kBackground, colour(look.background));
    m_table->setValue(OrderSection::Lines, row, OrderScreenModel::kHighlightedText, colour(look.highlightedText));
}

void OrderDetailViewController_iPad::hiddenTextFieldKey(const QString &text)
{
    const TableRow selected = m_table->row(OrderSection::Lines, m_selectedLine);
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
    // The hidden field never holds a text of its own. The number typed so far is the cell's text
    // in the context, and the change carries just the new key.
    change.current = QString();
    change.replacement = text;
    const QuantityEntry::FieldAnswer answer = QuantityEntry::shouldChange(kHiddenTextFieldTag, change, context);
    // No quantity in the answer means the key was refused: cell, running value and store stay as
    // they were.
    if (!answer.quantity)
        return;
    const QuantityEntry::Keystroke &key = *answer.quantity;
    m_keyboardObservable = key.keyboardObservable;
    m_table->setValue(OrderSection::Lines, m_selectedLine, OrderScreenModel::kDetailLabel, key.text);
    applyLook(m_selectedLine, key.look);
    if (!key.banner.isEmpty() && presenter())
        presenter()->showBanner(localized(QuantityEntry::kBannerTitle), localized(key.banner.toUtf8().constData()),
                                Presenter::BannerType::Error, 3000);
    // Stored last, because the save can call linesChanged, and by then the cell already shows the
    // value. What is stored comes from key.stored, not from the text in the cell.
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
    // Three outcomes: the filter supplies a whole text of its own, it accepts the change and the
    // change is applied here, or it refuses and the current text stays.
    if (answer.text) {
        text = *answer.text;
    } else if (answer.accept) {
        // The range is cut to the text. For "12345" with start 3, length 9 and replacement "7",
        // from is 3 and count is 2, giving "1237"; a start of 8 becomes 5 with count 0, so the "7"
        // is appended.
        const int from = qBound(0, start, int(current.size()));
        const int count = qBound(0, length, int(current.size()) - from);
        text = QString(current).replace(from, count, replacement);
    }
    const bool changed = answer.accept || answer.text.has_value();
    // What the rep types is in the record at once, so nothing depends on the row staying drawn.
    if (changed)
        storeFieldText(tag, text);
    // "accept" is also true when the filter refused the raw change but supplied its own text, so
    // the field must take "text" rather than apply the change itself.
    return {{QStringLiteral("accept"), changed}, {QStringLiteral("text"), text}};
}

void OrderDetailViewController_iPad::storeFieldText(int tag, const QString &text)
{
    using QuantityEntry::Field;
    switch (QuantityEntry::fieldOfTag(tag)) {
    case Field::Instructions:
        // The instructions live in the app's shared value; the table row gets a copy so that it
        // shows the same text.
        if (m_app)
            m_app->setGlobalShipInfo(text);
        m_table->setValue(OrderSection::Instructions, 0, kInstructionsTag, text);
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
    // Quantities reach the store through hiddenTextFieldKey and UpdateAOValue, so there is nothing
    // to keep here.
    case Field::Quantity:
    case Field::Prototype:
        break;
    }
}

void OrderDetailViewController_iPad::textFieldDidEndEditing(int tag, const QString &text)
{
    if (QuantityEntry::fieldOfTag(tag) == QuantityEntry::Field::Prototype)
        return;
    // The final text takes the same path as each keystroke, so it is stored even if it differs
    // from what the filter last answered.
    storeFieldText(tag, text);
}

void OrderDetailViewController_iPad::textFieldShouldEndEditing()
{
    // Only the keyboard goes: m_selectedLine stays, so the line remains selected.
    if (m_keyboardShown) {
        m_keyboardShown = false;
        emit selectionChanged();
    }
}
