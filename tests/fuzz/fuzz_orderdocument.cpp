// The order document writers on arbitrary values: the output parses as XML 1.0, and reading it back
// gives each written element with its name and its value exactly, less only the characters XML 1.0
// forbids. A pair with a plain element name and a value is always written; a pair whose name is no
// plain name may be left out, never written under another name.
//   first byte % 3 == 0: writeOrderDocument on fuzzed pairs, schedule tail and lines;
//                    1: the sync writer on a pending order with fuzzed attribute values;
//                    2: the order-entry writer on a fuzzed order dictionary.

#include "FuzzSupport.h"

#include "sync/upload/OrderDocument.h"

#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// One element as read back, with its subtree. The comparison walks this tree, so children keep
// document order.
struct Element
{
    QString name;
    // Only the element's own characters; the text of nested elements stays with them.
    QString text;
    QList<Element> children;
};

// Reads into parent until its end tag, calling itself for each start tag, so every call consumes
// exactly one element's content. For the outermost call parent is the document itself, and the
// loop ends with the input.
bool readChildren(QXmlStreamReader &xml, Element &parent)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The name is copied before the recursion, which moves the reader on to other tokens.
            Element child{xml.name().toString(), {}, {}};
            if (!readChildren(xml, child))
                return false;
            parent.children.append(child);
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces.
            parent.text += xml.text();
            break;
        default:
            break;
        }
    }
    // Reached when the input ends without an end tag for parent: right for the document level,
    // while a cut-off element has set the reader's error.
    return !xml.hasError();
}

// The whole document, or the parser's error.
std::optional<Element> parse(const QByteArray &document, QString *error)
{
    QXmlStreamReader xml(document);
    // The reader reports StartDocument even when the declaration is absent, and the version is
    // then empty. That is why the version is tested too.
    if (xml.readNext() != QXmlStreamReader::StartDocument || xml.documentVersion() != QLatin1String("1.0")) {
        *error = QStringLiteral("no XML 1.0 declaration");
        return std::nullopt;
    }
    // A nameless holder for the top level. The root becomes its child, so the size test below can
    // demand exactly one root.
    Element document_{};
    if (!readChildren(xml, document_) || xml.hasError()) {
        *error = xml.errorString();
        return std::nullopt;
    }
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() || document_.children.size() != 1) {
        *error = xml.hasError() ? xml.errorString() : QStringLiteral("not one root element");
        return std::nullopt;
    }
    return document_.children.first();
}

// The character ranges of XML 1.0. Below 0x20 only tab, line feed and carriage return pass;
// surrogates, U+FFFE and U+FFFF do not.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// What a reader must get back: the value without the characters XML 1.0 does not allow.
QString allowedPart(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value.at(i);
        // A surrogate pair is kept whole without asking isXmlChar, since every code point from
        // U+10000 to U+10FFFF is allowed. A lone surrogate matches neither branch and is dropped:
        // D83D followed by "A" leaves "A".
        if (ch.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += value.at(++i);
        } else if (!ch.isSurrogate() && isXmlChar(ch.unicode())) {
            out += ch;
        }
    }
    return out;
}

// Deliberately narrower than XML's own rule: ASCII letters, digits, "_", "." and "-", not starting
// with a digit, "." or "-". "Line-1" is plain, "1Line" and "x:y" are not. For names outside this
// set checkDocument accepts both a written and an omitted element.
bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool other = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

QString show(const QString &text)
{
    QString out;
    for (const QChar ch : text)
        out += ch.unicode() >= 0x20 && ch.unicode() < 0x7F
                   ? QString(ch)
                   : QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// Walks the root's children in the order they must have: the pairs, the fixed elements, then the
// order lines inside the last of them. Each part starts where the one before stopped, so a
// surplus, missing or misplaced element fails.
void checkDocument(const QByteArray &document, const OrderDocument::ValuePairs &pairs,
                   const std::optional<OrderDocument::ScheduleTail> &tail, const QList<OrderDocument::LineItem> &lines,
                   bool disbursement)
{
    QString error;
    const auto root = parse(document, &error);
    // Comes first because everything after it dereferences root.
    FUZZ_CHECK(root, error + QLatin1Char('\n') + show(QString::fromUtf8(document)));
    FUZZ_CHECK(root->name == QLatin1String("NewMobileOrderModel"), root->name);

    const QList<Element> &children = root->children;
    // Index of the first child not yet matched. It moves only on a match, so after the loop it
    // marks the start of the fixed elements.
    qsizetype next = 0;
    for (const auto &[name, value] : pairs) {
        // An empty value must leave no element. The test is on the raw value: one made only of
        // forbidden characters, such as U+0001, still needs its element, with empty text.
        if (value.isEmpty())
            continue;
        const QString expected = allowedPart(value);
        // With pairs a, b:x and c where the second was left out, the index stays on c while b:x is
        // passed over, and c then matches.
        if (next < children.size() && children.at(next).name == name) {
            FUZZ_CHECK(children.at(next).text == expected,
                       QStringLiteral("%1: wrote \"%2\", read \"%3\"")
                           .arg(show(name), show(expected), show(children.at(next).text)));
            // Markup inside a value must come back as text, so "<a/>" may not turn into a child.
            FUZZ_CHECK(children.at(next).children.isEmpty(), show(name));
            ++next;
        } else {
            // Only a name that is not plain may be missing. An element written under some other
            // name is not passed over: it stays at the index and upsets the count or the names
            // below.
            FUZZ_CHECK(!isPlainName(name), QStringLiteral("element %1 left out").arg(show(name)));
        }
    }

    // These follow the pairs in every document, both empty.
    QStringList fixed{QStringLiteral("IsDraft"), QStringLiteral("DateSigned")};
    QStringList fixedTexts{QString(), QString()};
    if (tail) {
        // A schedule tail adds three elements, the last a second DateSigned, so six fixed elements
        // are expected with a tail and three without.
        fixed << QStringLiteral("ScheduledOrderMonths") << QStringLiteral("ScheduledOrderTimes")
              << QStringLiteral("DateSigned");
        fixedTexts << QString::number(tail->months) << QString::number(tail->times) << QString();
    }
    fixed << QStringLiteral("OrderLineItems");
    fixedTexts << QString();
    // The exact count is settled before the loop indexes children from next, which keeps every
    // access in range.
    FUZZ_CHECK(children.size() - next == fixed.size(),
               QStringLiteral("%1 elements after the values, %2 expected; first: %3")
                   .arg(children.size() - next)
                   .arg(fixed.size())
                   .arg(next < children.size() ? show(children.at(next).name) : QString()));
    for (int i = 0; i < fixed.size(); ++i) {
        const Element &e = children.at(next + i);
        FUZZ_CHECK(e.name == fixed.at(i), show(e.name));
        // OrderLineItems holds elements instead of a value, so its own text is not compared; its
        // content is checked below.
        if (e.name != QLatin1String("OrderLineItems"))
            FUZZ_CHECK(e.text == fixedTexts.at(i), show(e.text));
    }

    // The loop above has shown that the last child is OrderLineItems. It is present even when
    // there are no lines.
    const Element &items = children.last();
    FUZZ_CHECK(items.children.size() == lines.size(), QString::number(items.children.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const Element &item = items.children.at(i);
        FUZZ_CHECK(item.name == QLatin1String("NewMobileOrderLineItem"), show(item.name));
        // Field order matters, as the comparison goes by index. Unlike the pairs, a field with an
        // empty value must still have its element.
        QList<QPair<QString, QString>> fields{{QStringLiteral("ProductId"), lines.at(i).productId},
                                              {QStringLiteral("QuantityOrdered"), lines.at(i).quantityOrdered}};
        // The lot code is expected for a disbursement only: three fields then, otherwise two, and
        // a lot code in the line is ignored.
        if (disbursement)
            fields.append({QStringLiteral("LotCode"), lines.at(i).lotCode});
        FUZZ_CHECK(item.children.size() == fields.size(), QString::number(item.children.size()));
        for (int f = 0; f < fields.size(); ++f) {
            FUZZ_CHECK(item.children.at(f).name == fields.at(f).first, show(item.children.at(f).name));
            FUZZ_CHECK(
                item.children.at(f).text == allowedPart(fields.at(f).second),
                QStringLiteral("%1: wrote \"%2\", read \"%3\"")
                    .arg(fields.at(f).first, show(allowedPart(fields.at(f).second)), show(item.children.at(f).text)));
        }
    }
}

// Text of any code units: two input bytes per unit.
QString consumeText(FuzzedDataProvider &in, size_t maxUnits = 24)
{
    // At most two bytes per unit, so the default of 24 units takes up to 48 bytes; the string may
    // also end sooner. The size is passed on below because the bytes can include zeros.
    const std::string raw = in.ConsumeRandomLengthString(maxUnits * 2);
    return fuzz::utf16(QByteArray(raw.data(), qsizetype(raw.size())));
}

// Half of the choices give a known element name, a quarter a known name with a suffix, and a
// quarter arbitrary text of up to 8 units.
QString consumeName(FuzzedDataProvider &in)
{
    static const QStringList known = OrderDocument::orderEntryElementOrder();
    // Each suffix makes the name fail isPlainName, so these near misses may be left out but never
    // written as the known name they start with.
    static const QStringList suffixes{QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral(" "),
                                      QStringLiteral("\t"), QStringLiteral(":x"),   QStringLiteral("\u00e9"),
                                      QStringLiteral(">"),  QStringLiteral("/")};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
    case 1:
        return known.at(in.ConsumeIntegralInRange<int>(0, int(known.size()) - 1));
    case 2:
        return known.at(in.ConsumeIntegralInRange<int>(0, int(known.size()) - 1))
               + suffixes.at(in.ConsumeIntegralInRange<int>(0, int(suffixes.size()) - 1));
    default:
        return consumeText(in, 8);
    }
}

// A stored attribute value of any of the types the store hands over.
QVariant consumeValue(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
        // An invalid variant stands for an attribute without a value.
        return QVariant();
    case 1:
        return in.ConsumeFloatingPoint<double>();
    case 2:
        return QVariant::fromValue(in.ConsumeIntegral<qint64>());
    case 3:
        return in.ConsumeBool();
    case 4:
        // The bounds are the first second of year 1 and the last of year 9999, in UTC.
        return QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegralInRange<qint64>(-62135596800000LL, 253402300799000LL));
    default:
        return consumeText(in);
    }
}

// The drawn pairs, tail and lines go unchanged to both the writer and the check, so what is
// expected does not pass through any helper of OrderDocument.
void directWriter(FuzzedDataProvider &in)
{
    const bool disbursement = in.ConsumeBool();
    std::optional<OrderDocument::ScheduleTail> tail;
    // The full 64-bit range, negative numbers included; the check expects plain decimal text.
    if (in.ConsumeBool())
        tail = OrderDocument::ScheduleTail{in.ConsumeIntegral<qint64>(), in.ConsumeIntegral<qint64>()};
    OrderDocument::ValuePairs pairs;
    const int pairCount = in.ConsumeIntegralInRange<int>(0, 10);
    for (int i = 0; i < pairCount; ++i) {
        const QString name = consumeName(in);
        // Names are not made unique. A repeated one must be written again, since the check takes
        // the pairs one by one.
        pairs.append({name, consumeText(in)});
    }
    QList<OrderDocument::LineItem> lines;
    const int lineCount = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < lineCount; ++i) {
        // Separate draws fix which input bytes become which field, so an input replays the same
        // way.
        const QString product = consumeText(in, 8);
        const QString quantity = consumeText(in, 8);
        lines.append({product, quantity, consumeText(in, 8)});
    }
    checkDocument(OrderDocument::writeOrderDocument(pairs, tail, lines, disbursement), pairs, tail, lines,
                  disbursement);
}

// The expected values come from OrderDocument's own helpers for the same order. What is tested is
// that the document agrees with them and survives reading, not how a stored value is turned into
// text.
void syncWriter(FuzzedDataProvider &in)
{
    static const QStringList attributes{"status",
                                        "unique_reference",
                                        "iPadOrderId",
                                        "territoryid",
                                        "allocationid",
                                        "shiptoid",
                                        "shipping_addressid",
                                        "datecreated",
                                        "shipping_facilityname",
                                        "shipping_firstname",
                                        "shipping_lastname",
                                        "shipping_addressline1",
                                        "shipping_addressline2",
                                        "shipping_addressline3",
                                        "shipping_city",
                                        "shipping_postalcode",
                                        "shipping_province",
                                        "shipping_status",
                                        "shipping_phone",
                                        "shipping_fax",
                                        "shipping_email",
                                        "shipping_partner",
                                        "shipping_instructions",
                                        "shipping_type",
                                        "ship_acknowledgement_type",
                                        "signature_request_type",
                                        "signature",
                                        "scheduled_order_months",
                                        "scheduled_order_times"};
    PendingOrder order;
    // Puts disbursements into about half of the orders instead of waiting for random text to spell
    // the word. The loop below can draw status again, so the check asks order.isDisbursement() and
    // not this draw.
    if (in.ConsumeBool())
        order.values.insert(QStringLiteral("status"), QStringLiteral("Disbursement"));
    const int count = in.ConsumeIntegralInRange<int>(0, 12);
    // At most 12 draws from 29 names, repeats allowed, so at least 17 attributes are absent in
    // every order.
    for (int i = 0; i < count; ++i)
        order.values.insert(attributes.at(in.ConsumeIntegralInRange<int>(0, int(attributes.size()) - 1)),
                            consumeValue(in));
    const int lineCount = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < lineCount; ++i) {
        const QVariant product = consumeValue(in);
        const QVariant quantity = consumeValue(in);
        order.lines.append({product, quantity, consumeValue(in)});
    }
    OrderDocument::SyncContext context;
    context.uuid = consumeText(in, 8);
    // Between 1970 and the start of 2100. Passing the time in lets the document and the expected
    // pairs use the same moment.
    context.now = QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegralInRange<qint64>(0, 4102444800000LL));
    if (in.ConsumeBool())
        context.clientId = consumeText(in, 8);

    checkDocument(OrderDocument::syncDocument(order, context), OrderDocument::syncValuePairs(order, context),
                  OrderDocument::syncScheduleTail(order), OrderDocument::syncLineItems(order), order.isDisbursement());
}

// Builds the dictionary and entry lines, and beside them the lines that should be in the document.
// The expected pairs come from orderEntryValuePairs, so their order and text follow that helper.
void orderEntryWriter(FuzzedDataProvider &in)
{
    const bool disbursement = in.ConsumeBool();
    QVariantMap dictionary;
    const int count = in.ConsumeIntegralInRange<int>(0, 10);
    for (int i = 0; i < count; ++i) {
        const QString name = consumeName(in);
        // A name drawn twice keeps its last value, so the map can hold fewer entries than count.
        dictionary.insert(name, consumeValue(in));
    }
    QList<OrderDocument::OrderEntryLine> entries;
    QList<OrderDocument::LineItem> written;
    const int lineCount = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < lineCount; ++i) {
        OrderDocument::OrderEntryLine line;
        line.productId = consumeText(in, 8);
        // The low bound of -2 brings in negative and zero quantities, which the document must
        // leave out.
        line.userInput = in.ConsumeIntegralInRange<qint64>(-2, 100000);
        line.lotCode = consumeText(in, 8);
        entries.append(line);
        // Entries of -1, 0 and 5 should leave a single line with the quantity "5". The order of
        // the remaining lines is kept.
        if (line.userInput > 0)
            written.append({line.productId, QString::number(line.userInput), disbursement ? line.lotCode : QString()});
    }
    // No tail is expected here, so any schedule element in an order-entry document fails the
    // count.
    checkDocument(OrderDocument::orderEntryDocument(dictionary, entries, disbursement),
                  OrderDocument::orderEntryValuePairs(dictionary), std::nullopt, written, disbursement);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // FuzzedDataProvider takes integers from the end of the input and strings from its front, so
    // the last byte picks the writer: 4 gives 1, the sync writer. When the input runs out, the
    // lowest value is returned, so an empty input checks directWriter's smallest document.
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        directWriter(in);
        break;
    case 1:
        syncWriter(in);
        break;
    default:
        orderEntryWriter(in);
        break;
    }
    return 0;
}
