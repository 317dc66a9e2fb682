/*
 * Builds sample data for the service from a set of counts, a seed and a point in time; the same
 * three give the same data again. generateDataset() fills in the counts left unset and runs the
 * generator, which makes products, territories, reps and HCPs before the orders that refer to
 * them, and the allocations last. demoDataset() then adds a rep with fixed numbers and, after
 * that, call reports, each numbered from the orders already present. The generator's draws come
 * from one shared random stream, apart from the choice of products per territory, so a draw added,
 * removed or moved changes the values drawn after it.
 */
#include "refservice/DemoData.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>

namespace refservice {

namespace {

// The quotes keep the T literal. The text carries no zone, so it shows the clock time in whatever
// zone the given time has.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Texts are UTF-8 literals and have to be read with fromUtf8(), as several hold accented letters.
struct ProductSeed
{
    const char *name;
    const char *description;
    const char *code;
};

// Row order fixes the ids: the first row becomes product 1001, the next 1002 and so on. The
// hand-written rep refers to 1001 to 1009, so new rows belong at the end.
const ProductSeed kProducts[] = {
    {"Cardiolex", "Cardiolex 10 mg tablets", "CDX-10"},
    {"Glucavia", "Glucavia 500 mg extended release", "GLV-500"},
    {"Respirane", "Respirane inhaler 100 mcg", "RSP-100"},
    {"Dermaclair", "Dermaclair cream 1 % 30 g", "DMC-30"},
    {"Neurovane", "Neurovane 25 mg capsules", "NRV-25"},
    {"Ostéoforte", "Ostéoforte 70 mg comprimés hebdomadaires", "OSF-70"},
    {"Lipidrex", "Lipidrex 20 mg tablets", "LPX-20"},
    {"Allergex", "Allergex 10 mg & decongestant", "ALX-10"},
    {"Gastrolin", "Gastrolin 40 mg delayed release", "GSL-40"},
    {"Thyronorm", "Thyronorm 100 mcg tablets", "THN-100"},
    {"Migranol", "Migranol 5 mg orally disintegrating", "MGN-5"},
    {"Hépatoval", "Hépatoval 250 mg capsules", "HPV-250"},
    {"Tensiolar", "Tensiolar 8 mg tablets", "TNS-8"},
    {"Vitacal D", "Vitacal D 1000 IU drops", "VCD-1000"},
    {"Ophtalmia", "Ophtalmia eye drops 0.5 % 5 mL", "OPH-5"},
};

// What a territory and its HCPs have in common, so that city, province, postal code, area code and
// street agree with each other.
struct TerritorySeed
{
    const char *name;
    const char *city;
    const char *province;
    // First letter of the territory's postal areas.
    char letter;
    const char *area;
    // makeHcps() draws from three streets, so a row with fewer would leave a null pointer to be
    // drawn.
    const char *streets[3];
};

// makeTerritories() and makeHcps() both take the row by territory index modulo the table's length,
// which is how an HCP gets the city of its own territory.
const TerritorySeed kTerritories[] = {
    {"Toronto Central", "Toronto", "ON", 'M', "416", {"Queen St W", "Bloor St E", "Spadina Ave"}},
    {"Montréal-Est",
     "Montréal",
     "QC",
     'H',
     "514",
     {"rue Sainte-Catherine Est", "boulevard Saint-Laurent", "rue Saint-Denis"}},
    {"Ottawa Valley", "Ottawa", "ON", 'K', "613", {"Bank St", "Rideau St", "Elgin St"}},
    {"Québec Capitale", "Québec", "QC", 'G', "418", {"Grande Allée Est", "rue Saint-Jean", "boulevard René-Lévesque"}},
};

// The draws use the length of each list, so names can be added freely, but that changes the
// generated people. A woman's first name also has to go into femaleNames in makeHcps().
const char *const kEnglishFirst[] = {"Margaret",  "William", "Sarah",  "James", "Emily", "Robert", "Olivia", "Daniel",
                                     "Charlotte", "Michael", "Hannah", "David", "Grace", "Thomas", "Liam",   "Zoë"};
const char *const kEnglishLast[] = {"Thompson", "O'Connor", "MacDonald", "Wilson", "Campbell", "Anderson",
                                    "Patel",    "Nguyen",   "Fraser",    "Murphy", "Sinclair", "Chen"};
const char *const kFrenchFirst[] = {"Éloïse", "François", "Geneviève", "Jérôme",   "Hélène", "André",
                                    "Noémie", "Benoît",   "Maëlle",    "Stéphane", "Josée",  "Gaétan",
                                    "Anaïs",  "Rémi",     "Béatrice",  "Chloé"};
const char *const kFrenchLast[] = {"Côté",   "Bélanger",  "Lévesque", "Gagné",  "Thériault",
                                   "Bérubé", "Pelletier", "Gélinas",  "Dubé",   "Lefèbvre",
                                   "Paré",   "Ouellet",   "Bouchard", "Séguin", "Fréchette"};
// The empty last entry gives some HCPs no facility name.
const char *const kEnglishFacilities[] = {"Riverside Family Health", "Smith & Jones Medical", "Harbourfront Clinic",
                                          "Annex Medical Centre",    "Danforth Health Group", ""};
const char *const kFrenchFacilities[] = {"Clinique médicale Saint-Laurent", "Centre de santé Côte-des-Neiges",
                                         "Polyclinique de l'Île",           "GMF Plateau-Mont-Royal",
                                         "Clinique Émilie-Gamelin",         ""};
// Both specialty lists are drawn with a fixed 5 and not with their length: a sixth entry would
// never come up, and a shorter list would be read past its end.
const char *const kEnglishSpecialties[] = {"Family Medicine", "Cardiology", "Dermatology", "Endocrinology",
                                           "Pediatrics"};
const char *const kFrenchSpecialties[] = {"Médecine familiale", "Cardiologie", "Dermatologie", "Endocrinologie",
                                          "Pédiatrie"};
// Orders go through these in turn, so a rep with seven or more orders has one of each status; with
// 12 orders the first five come twice.
const char *const kStatuses[] = {"New",    "Active",  "ReadyForShipping", "SentToWarehouse",
                                 "OnHold", "Shipped", "Cancelled"};
// Twenty letters, indexed from 0 to 19. count() would give 21 here because it includes the closing
// zero, so the places that use it write 20.
const char kFsaLetters[] = "ABCEGHJKLMNPRSTVWXYZ";

// Takes the length from the array's type at compile time; a plain pointer does not compile.
template<typename T, size_t N> constexpr int count(const T (&)[N])
{
    return int(N);
}

// Makes a name fit for an email address: "Éloïse" becomes "eloise" and "O'Connor" becomes
// "oconnor".
QString ascii(const QString &text)
{
    QString out;
    // Form D splits an accented letter into the plain letter and a separate accent. The test then
    // drops the accent and keeps the letter, where the composed letter would be lost as a whole.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out.append(c.toLower());
    return out;
}

// A short drawn stroke in the signature text form (Base64 of a JSON array of points).
QString signatureText(QRandomGenerator &rng)
{
    QJsonArray points;
    // The base height is 20 to 39 and each point adds 0 to 29, so y stays between 20 and 68, while
    // x runs from 30 to 192. One signature takes eleven draws from the stream.
    const int base = 20 + int(rng.bounded(20));
    for (int i = 0; i < 10; ++i)
        points.append(QJsonObject{{"isStart", i == 0}, {"x", 30 + i * 18}, {"y", base + int(rng.bounded(30))}});
    return QString::fromLatin1(QJsonDocument(points).toJson(QJsonDocument::Compact).toBase64());
}

// Copies the product's texts into the line, so the line keeps them whatever happens to the
// catalogue. With an empty product object the three stored texts are left out, because Qt drops a
// key whose value is undefined.
QJsonObject demoLineItem(const QJsonObject &p, int orderId, int productId, int quantity, bool disbursement,
                         const QString &lot = {})
{
    QJsonObject line{{"Orderid", orderId},
                     {"ProductId", productId},
                     {"Stored_Product_Name", p.value("Name")},
                     {"Stored_Product_Description", p.value("Description")},
                     {"Stored_Product_Code", p.value("Code")}};
    // The two kinds name their quantity differently. makeAllocations() sums "quantityordered", so
    // a disbursed quantity does not count as used allocation.
    if (disbursement) {
        line.insert("QuantityDisbursed", quantity);
        // A line without a lot gets null and not an empty text.
        line.insert("LotCode", lot.isEmpty() ? QJsonValue() : QJsonValue(lot));
    } else {
        line.insert("quantityordered", quantity);
    }
    return line;
}

// The ship-to fields of an order, from its HCP.
QJsonObject shippingOf(const QJsonObject &h)
{
    // The values are copied, so the order keeps its address if the HCP object changes later. A
    // null phone stays null.
    return QJsonObject{{"shipping_facilityname", h.value("FacilityName")},
                       {"shipping_firstname", h.value("FirstName")},
                       {"shipping_lastname", h.value("LastName")},
                       {"shipping_line1", h.value("AddressLine1")},
                       {"shipping_line2", h.value("AddressLine2")},
                       {"shipping_line3", h.value("AddressLine3")},
                       {"shipping_postalcode", h.value("PostalCode")},
                       {"shipping_city", h.value("City")},
                       {"shipping_provinces", h.value("Province")},
                       {"shipping_phone", h.value("Phone")},
                       {"shipping_phoneextension", ""}};
}

// The rep's allocation answer without its territories.
QJsonObject allocationHeaderOf(const Rep &r, int id, int year)
{
    // The client id has to be that of the client object, since Dataset::backOrders() follows it
    // from here. The C locale keeps the day names English on any machine: for 2024 the start reads
    // "Mon, 1 Jan 2024 00:00:00 EST".
    return QJsonObject{
        {"Id", id},
        {"ClientId", demoClientId()},
        {"Name", QStringLiteral("%1 Sample Allocation").arg(year)},
        {"Description", QStringLiteral("Yearly sample allocation of %1").arg(r.displayName())},
        {"DateStart", QStringLiteral("%1, 1 Jan %2 00:00:00 EST")
                          .arg(QLocale::c().dayName(QDate(year, 1, 1).dayOfWeek(), QLocale::ShortFormat))
                          .arg(year)},
        {"DateEnd", QStringLiteral("%1, 31 Dec %2 23:59:59 EST")
                        .arg(QLocale::c().dayName(QDate(year, 12, 31).dayOfWeek(), QLocale::ShortFormat))
                        .arg(year)},
        {"Inactive", false},
        {"Year", year},
    };
}

// Holds the dataset while it grows, with the random stream, the running numbers and two lookup
// tables. It is meant for a single run(): a second one would add to the data and numbers of the
// first.
class Generator
{
public:
    // In the initializers the name in brackets is the parameter, so now(now) sets the member from
    // the argument.
    Generator(const GeneratorCounts &counts, const QDateTime &now) : c(counts), now(now), rng(counts.seed) {}

    // The order matters: HCPs take their postal codes from the territories, orders need HCPs and
    // products, disbursements need the rep's lots, and allocations count what the orders used.
    Dataset run()
    {
        d.clients.append(demoClient());
        makeProducts();
        makeTerritories();
        // The index is a snapshot, so it has to come after the territories and before the first
        // lookup by postal code.
        m_postalIndex = d.postalIndex();
        makeReps();
        makeHcps();
        // One rep is finished before the next, so order numbers run through the first rep's orders
        // and disbursements before the second rep's begin.
        for (Rep &r : d.reps) {
            makeInventory(r);
            makeOrders(r);
            makeDisbursements(r);
        }
        makeOnlineOrders();
        makeAllocations();
        return d;
    }

private:
    // Gives 0 to n - 1. For n of 0 or less it gives 0 and takes nothing from the random stream.
    int pick(int n) { return n > 0 ? int(rng.bounded(n)) : 0; }

    // Turns a territory id into its position, which is what territoryProducts() works with; -1 for
    // an id not in the list.
    int territoryIndex(int id) const
    {
        for (int i = 0; i < d.territories.size(); ++i)
            if (d.territories[i].id == id)
                return i;
        return -1;
    }

    // Option values are partly texts and partly numbers. Back orders are "0" here, and
    // makeAllocations() passes false to orderableNow() to match; changing one needs the other
    // changed too.
    QJsonObject demoClient() const
    {
        return QJsonObject{
            {"Id", demoClientId()},
            {"Name", "Demo Pharma"},
            {"Configuration_Mobile", "standard"},
            {"Options_OrderType_AllowsBackOrder", "0"},
            {"Options_OrderType_AllowsAllocationBackOrder", "0"},
            {"login_msg_display", "1"},
            {"login_msg_en", "Welcome to the Pillbay demo. Please sync your data before placing orders."},
            {"login_msg_fr",
             "Bienvenue dans la démo Pillbay. Veuillez synchroniser vos données avant de passer des commandes."},
            {"disclaimer_msg_display", "1"},
            {"legal_disclaimer_en", "Samples are provided to licensed health care professionals only."},
            {"legal_disclaimer_fr",
             "Les échantillons sont fournis aux professionnels de la santé autorisés seulement."},
            {"legal_disclaimer_en2", "By signing, the recipient confirms receipt of the samples listed."},
            {"legal_disclaimer_fr2", "En signant, le destinataire confirme la réception des échantillons énumérés."},
            {"MaxIdleTime", "30"},
            {"EstimatedDeliveryHour", "14:00:00"},
            {"EstimatedDeliveryDaysToAddAfter", "2"},
            {"EstimatedDeliveryDaysToAddBefore", "1"},
            {"GlobalClientAutoSync", "true"},
            {"ClientOptionOfflineModeAllowed", "YES"},
            {"ClientOptionDontRememberPwd", 0},
            {"ClientOptionRememberUsername", 1},
            {"Options_FulfillmentType_CanDoDisbursement", 1},
            {"ClientOptionShowDisbProdctsOnDashboard", "1"},
            {"ClientOptionShowPolOrders", "1"},
            {"ClientOptionShowFullSigntOptsOnOrders", "1"},
            {"ClientOptionShowFullSigntOptsOnDisbursements", "0"},
            {"ClientOptionShipAcknowlegement", "1"},
            {"ClientOptionShowPhoneToSendSMS", "1"},
            {"ClientOptionCanScheduleOrders", "1"},
        };
    }

    // Beyond the seed table the rows repeat with a number added, which keeps names and codes
    // apart: the sixteenth product is "Cardiolex 16" with the code "CDX-10-16" and the id 1016.
    void makeProducts()
    {
        for (int i = 0; i < c.products; ++i) {
            const bool seeded = i < count(kProducts);
            const QString suffix = seeded ? QString() : QStringLiteral(" %1").arg(i + 1);
            const ProductSeed &p = kProducts[i % count(kProducts)];
            d.products.append(QJsonObject{
                {"Id", 1001 + i},
                {"Code", QString::fromUtf8(p.code) + (seeded ? QString() : QStringLiteral("-%1").arg(i + 1))},
                {"Name", QString::fromUtf8(p.name) + suffix},
                {"Description", QString::fromUtf8(p.description) + suffix},
                {"LowLevelQuantity", 5 + pick(16)},
                {"Type", "Sample"},
                {"Status", "Active"},
                {"UnitMultiplier", i % 4 == 3 ? 10 : 1},
            });
        }
        // Copies the finished products by id, so that making a line item need not search the
        // catalogue. A product changed after this point would not show in the copies.
        for (const QJsonValue &p : d.products)
            m_productById.insert(p.toObject().value("Id").toInt(), p.toObject());
    }

    // Ids count up from 11. The demo's two territories are 11 and 12, which leaves 13 and 14 to
    // the hand-written rep.
    void makeTerritories()
    {
        // Postal areas used so far per first letter. Territories that share a seed row, such as
        // the first and the fifth, go on counting and do not repeat each other's areas.
        QHash<char, int> used;
        for (int i = 0; i < c.territories; ++i) {
            const TerritorySeed &s = kTerritories[i % count(kTerritories)];
            Territory t;
            t.id = 11 + i;
            t.name = QString::fromUtf8(s.name);
            // The fifth territory takes the first row again and is called "Toronto Central 2".
            if (i >= count(kTerritories))
                t.name += QStringLiteral(" %1").arg(i / count(kTerritories) + 1);
            for (int j = 0; j < c.fsas; ++j) {
                const int n = used[s.letter]++;
                // The digit runs from 1 to 9 before the last letter moves on: for M, n = 0 gives
                // "M1A", n = 8 gives "M9A" and n = 9 gives "M1B". After 180 areas a letter starts
                // over.
                const QString fsa = QStringLiteral("%1%2%3")
                                        .arg(QLatin1Char(s.letter))
                                        .arg(n % 9 + 1)
                                        .arg(QLatin1Char(kFsaLetters[(n / 9) % 20]));
                t.fsas.append(QJsonObject{
                    {"FSA", fsa}, {"FSAGrnShipDays", 1 + pick(3)}, {"FSAAirShipDays", 1}, {"TerritoryId", t.id}});
            }
            d.territories.append(t);
        }
    }

    // The two reps and their sign-ins are fixed and do not depend on the counts or the seed.
    void makeReps()
    {
        Rep a;
        a.userName = QStringLiteral("jsmith");
        a.password = QStringLiteral("Sample1!");
        a.id = QStringLiteral("6F1C2B7E-2D4A-4B8E-9C3F-1A2B3C4D5E01");
        a.firstName = QStringLiteral("John");
        a.lastName = QStringLiteral("Smith");
        a.email = QStringLiteral("jsmith@demo-pharma.example.com");
        a.phone = QStringLiteral("416-555-0101");
        Rep b;
        b.userName = QStringLiteral("mtremblay");
        b.password = QStringLiteral("Sample2!");
        b.id = QStringLiteral("6F1C2B7E-2D4A-4B8E-9C3F-1A2B3C4D5E02");
        b.firstName = QStringLiteral("Marie");
        b.lastName = QStringLiteral("Tremblay");
        b.email = QStringLiteral("mtremblay@demo-pharma.example.com");
        b.phone = QStringLiteral("514-555-0102");
        // Territories alternate between the reps: 11 goes to the first and 12 to the second. With
        // a single territory the second rep has none, and so no HCPs, lots or orders.
        for (int i = 0; i < d.territories.size(); ++i)
            (i % 2 == 0 ? a : b).territoryIds.append(d.territories[i].id);
        const int year = now.date().year();
        for (Rep *r : {&a, &b}) {
            r->allocationHeader = allocationHeaderOf(*r, r == &a ? 3101 : 3102, year);
            // The ids were taken from d.territories just above, so the lookup finds each one. A
            // territory has one of the two reps, so no team is written twice. The third member has
            // no phone or fax key at all, while the rep's own fax is null.
            for (int t : r->territoryIds)
                d.territory(t)->team = QJsonArray{
                    QJsonObject{
                        {"Name", r->displayName()}, {"Phone", r->phone}, {"Email", r->email}, {"Fax", QJsonValue()}},
                    QJsonObject{
                        {"Name", r == &a ? "Karen Whitfield" : "Réjean Lapointe"},
                        {"Phone", r == &a ? "416-555-0190" : "514-555-0190"},
                        {"Email", r == &a ? "kwhitfield@demo-pharma.example.com" : "rlapointe@demo-pharma.example.com"},
                        {"Fax", r == &a ? "416-555-0191" : "514-555-0191"}},
                    QJsonObject{
                        {"Name", r == &a ? "alex Park" : "Sophie Gauthier"},
                        {"Email", r == &a ? "apark@demo-pharma.example.com" : "sgauthier@demo-pharma.example.com"}},
                };
        }
        // Copies the reps in once they are complete; up to here the loop worked on the local
        // objects.
        d.reps = {a, b};
    }

    void makeHcps()
    {
        // Without the second condition an empty territory list would mean a modulo by zero below.
        for (int i = 0; i < c.hcps && !d.territories.isEmpty(); ++i) {
            // HCPs go round the territories in turn: with 40 HCPs and two territories each gets
            // 20.
            const int ti = i % d.territories.size();
            const Territory &t = d.territories[ti];
            const TerritorySeed &s = kTerritories[ti % count(kTerritories)];
            // In Quebec three draws out of four give a French-speaking HCP, elsewhere one out of
            // four. The choice then decides names, facility, specialty and title.
            const bool french = QLatin1String(s.province) == QLatin1String("QC") ? pick(4) != 0 : pick(4) == 0;
            const QString first = QString::fromUtf8(french ? kFrenchFirst[pick(count(kFrenchFirst))]
                                                           : kEnglishFirst[pick(count(kEnglishFirst))]);
            const QString last = QString::fromUtf8(french ? kFrenchLast[pick(count(kFrenchLast))]
                                                          : kEnglishLast[pick(count(kEnglishLast))]);
            // Taking an area of the HCP's own territory is what lets the postal code lead back to
            // it. The digit of the fallback is passed as an argument because "%11A" would be read
            // as place marker 11.
            const QString fsa = t.fsas.isEmpty() ? QStringLiteral("%1%2A").arg(QLatin1Char(s.letter)).arg(1)
                                                 : t.fsas[pick(t.fsas.size())].toObject().value("FSA").toString();
            // For example "M1A 4K7": the first three characters place the HCP in a territory, the
            // rest is drawn freely.
            const QString postal = QStringLiteral("%1 %2%3%4")
                                       .arg(fsa)
                                       .arg(pick(10))
                                       .arg(QLatin1Char(kFsaLetters[pick(20)]))
                                       .arg(pick(10));
            // The names must be spelled exactly as in the name tables, accents included. A first
            // name not listed here is given as male.
            static const QStringList femaleNames = {"Margaret", "Sarah", "Emily",  "Olivia",    "Charlotte", "Hannah",
                                                    "Grace",    "Zoë",   "Éloïse", "Geneviève", "Hélène",    "Noémie",
                                                    "Maëlle",   "Josée", "Anaïs",  "Béatrice",  "Chloé"};
            const bool female = femaleNames.contains(first);
            // Phones count up from 1000 and faxes from 5000, so the two ranges stay apart for up
            // to 4000 HCPs.
            const QString phone =
                QStringLiteral("%1-555-%2").arg(QLatin1String(s.area)).arg(1000 + i, 4, 10, QLatin1Char('0'));
            // The gaps follow the HCP's position and not a draw, so some are sure to occur: the
            // fifth HCP has no phone and the fourth no fax. Phone, fax, "Deparment" and
            // "Specialty2" are null when missing, while the suite and address lines are empty
            // texts. The number in the email address keeps two HCPs of the same name apart.
            QJsonObject h{
                {"Id", 40001 + i},
                {"AddressId", 80001 + i},
                {"PHLID", QStringLiteral("PHL%1").arg(40001 + i)},
                {"FirstName", first},
                {"LastName", last},
                {"Phone", i % 9 == 4 ? QJsonValue() : QJsonValue(phone)},
                {"Fax", i % 7 == 3 ? QJsonValue()
                                   : QJsonValue(QStringLiteral("%1-555-%2").arg(QLatin1String(s.area)).arg(5000 + i))},
                {"FacilityName", QString::fromUtf8(french ? kFrenchFacilities[pick(count(kFrenchFacilities))]
                                                          : kEnglishFacilities[pick(count(kEnglishFacilities))])},
                {"Deparment", i % 5 == 0 ? QJsonValue()
                                         : QJsonValue(QString::fromUtf8(french ? "Soins primaires" : "Primary Care"))},
                {"Suite", i % 3 == 0 ? QStringLiteral("%1 %2").arg(french ? "Bureau" : "Suite").arg(100 + pick(400))
                                     : QString()},
                {"AddressLine1",
                 QStringLiteral("%1 %2").arg(10 + pick(2000)).arg(QString::fromUtf8(s.streets[pick(3)]))},
                {"AddressLine2", i % 4 == 1 ? QString::fromUtf8(french ? "2e étage" : "2nd floor") : QString()},
                {"AddressLine3", ""},
                {"Email", QStringLiteral("%1.%2@clinic-%3.example.com").arg(ascii(first), ascii(last)).arg(i + 1)},
                {"City", QString::fromUtf8(s.city)},
                {"Province", QString::fromUtf8(s.province)},
                {"PostalCode", postal},
                {"Title", french && female ? "Dre" : "Dr."},
                {"Language", french ? "FR" : "EN"},
                {"Gender", female ? "F" : "M"},
                {"Specialty", QString::fromUtf8(french ? kFrenchSpecialties[pick(5)] : kEnglishSpecialties[pick(5)])},
                {"Specialty2",
                 i % 6 == 0 ? QJsonValue(QString::fromUtf8(french ? "Gériatrie" : "Geriatrics")) : QJsonValue()},
            };
            d.hcps.append(h);
        }
    }

    // Products a territory works with: the first `allocations` of a seeded shuffle of the catalogue.
    QList<int> territoryProducts(int territoryIndex)
    {
        // Inventory, orders and allocations ask for the same territory again and must get the same
        // products, so the first answer is kept.
        const auto known = m_territoryProducts.constFind(territoryIndex);
        if (known != m_territoryProducts.constEnd())
            return *known;
        QList<int> ids;
        for (const QJsonValue &p : d.products)
            ids.append(p.toObject().value("Id").toInt());
        // A generator of its own makes the choice depend on the seed and the territory alone. It
        // does not matter when the list is first asked for, and the shared stream is not touched.
        QRandomGenerator shuffle(c.seed + 7919u * quint32(territoryIndex + 1));
        // Goes from the end and swaps each place with one at or before it. bounded() excludes its
        // limit, hence i + 1, which lets an element stay where it is.
        for (int i = int(ids.size()) - 1; i > 0; --i)
            ids.swapItemsAt(i, int(shuffle.bounded(i + 1)));
        // With 15 products and 12 allocations the first 12 of the shuffle are kept; asking for
        // more than the catalogue holds gives all of it.
        return *m_territoryProducts.insert(territoryIndex, ids.mid(0, qMin(c.allocations, int(ids.size()))));
    }

    // An unknown id gives an empty object.
    QJsonObject productOf(int productId) const { return m_productById.value(productId); }

    QJsonObject lineItem(int orderId, int productId, int quantity, bool disbursement, const QString &lot = {}) const
    {
        return demoLineItem(productOf(productId), orderId, productId, quantity, disbursement, lot);
    }

    QJsonObject shipping(const QJsonObject &h) const { return shippingOf(h); }

    void makeInventory(Rep &r)
    {
        if (r.territoryIds.isEmpty())
            return;
        // Lots come from the products of the rep's first territory, even when the rep has several.
        const QList<int> ids = territoryProducts(territoryIndex(r.territoryIds.first()));
        for (int i = 0; i < c.lots && !ids.isEmpty(); ++i) {
            // Starts over when there are more lots than products, so a product can have several
            // lots.
            const int productId = ids[i % ids.size()];
            // The third lot, and each fifth after it, has nothing left; the others hold 5 to 50.
            QJsonObject lot{{"LotCode", QStringLiteral("LT%1-%2").arg(now.date().year() % 100).arg(1000 + pick(9000))},
                            {"ProductId", productId},
                            {"QtyAvailable", i % 5 == 2 ? 0 : 5 + pick(46)},
                            {"ProductName", productOf(productId).value("Name")}};
            // Each fourth lot goes without the "Max" key, so readers must cope with its absence.
            if (i % 4 != 3)
                lot.insert("Max", 50);
            r.inventory.append(lot);
        }
    }

    QList<QJsonObject> hcpsOfRep(const Rep &r) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue &h : d.hcpsOf(r))
            out.append(h.toObject());
        return out;
    }

    void makeOrders(Rep &r)
    {
        // A rep whose territories hold no HCP gets no orders, and the draw below then never meets
        // an empty list.
        const QList<QJsonObject> reach = hcpsOfRep(r);
        if (reach.isEmpty())
            return;
        for (int i = 0; i < c.orders; ++i) {
            const QJsonObject h = reach[pick(int(reach.size()))];
            // The territory follows from the HCP's postal code. The products are then chosen from
            // that territory, and makeAllocations() counts the order there.
            const int territoryId = Dataset::territoryOfPostalCode(m_postalIndex, h.value("PostalCode").toString());
            const int ti = territoryIndex(territoryId);
            const QList<int> ids = territoryProducts(ti);
            const QString status = QString::fromLatin1(kStatuses[i % count(kStatuses)]);
            // Each order lies at least three days further back than i - 1 orders would reach:
            // order 0 is 0 to 2 days old, order 4 is 12 to 14, plus less than eight hours. Higher
            // order numbers are therefore older within a rep.
            const QDateTime created = now.addDays(-(i * 3 + pick(3))).addSecs(-pick(8 * 3600));
            // The running counter is shared by orders, disbursements and online orders, and spares
            // a walk over all orders for each new number.
            const int orderId = nextOrderId++;
            const bool air = pick(4) == 0;
            QJsonObject o = shipping(h);
            o.insert("orderId", orderId);
            o.insert("reference", nextOrderRef++);
            o.insert("refprefix", "SR");
            o.insert("shipping_instructions",
                     i % 3 == 0 ? QString::fromUtf8("Livrer à la réception / deliver to front desk") : QString());
            o.insert("shipping_carrierType", air ? "Air" : "Ground");
            // A shipped order alone has a tracking number; its digits start at 100000000 and stay
            // below 1000000000, so there are always nine.
            o.insert("shipping_trackingnumber", status == QLatin1String("Shipped") ? QJsonValue(
                                                    QStringLiteral("RX%1CA").arg(100000000 + pick(899999999)))
                                                                                   : QJsonValue());
            o.insert("ShipAcknowledgementType", i % 2 == 0 ? QJsonValue("email") : QJsonValue());
            o.insert("SignatureRequestType", i % 5 == 1 ? QJsonValue("email") : QJsonValue());
            o.insert("shipping_email", h.value("Email"));
            o.insert("shipping_fax", h.value("Fax"));
            // Every fourth order has no form, so its drawn signature is shown again when opened.
            o.insert("FormNumber", i % 4 == 3 ? QJsonValue() : QJsonValue(QStringLiteral("F%1").arg(orderId)));
            o.insert("status", status);
            // A reason is given for orders on hold and cancelled ones, and null for the rest.
            o.insert("statusReason", status == QLatin1String("OnHold") ? QJsonValue("Awaiting stock")
                                     : status == QLatin1String("Cancelled")
                                         ? QJsonValue("Cancelled at the HCP's request")
                                         : QJsonValue());
            o.insert("shipping_signature64", signatureText(rng));
            o.insert("datecreated", created.toString(kDateFormat));
            o.insert("datesigned", created.addSecs(60).toString(kDateFormat));
            o.insert("dateshipped", status == QLatin1String("Shipped")
                                        ? QJsonValue(created.addDays(1).toString(kDateFormat))
                                        : QJsonValue());
            // The ninth order names the second as its parent. References are consecutive within
            // this loop, so with the first at 100001 the ninth has 100009, and 7 less is 100002.
            o.insert("ParentOrderNumber", i == 8 ? QJsonValue(o.value("reference").toInteger() - 7) : QJsonValue());
            o.insert("ChildrenOrders", QJsonArray());
            QJsonArray lines;
            // One line up to the configured number of lines, or none when the territory has no
            // products.
            const int n = ids.isEmpty() ? 0 : 1 + pick(qMax(1, c.lines));
            // Takes products next to each other from position i on. Stopping at the length of the
            // list keeps a product from appearing twice in one order.
            for (int j = 0; j < n && j < ids.size(); ++j)
                lines.append(lineItem(orderId, ids[(i + j) % ids.size()], 1 + pick(10), false));
            o.insert("orderLineItems", lines);
            // The values go in by position, so the order of HeldOrder's fields matters. The two
            // device keys and the elements stay empty because no submitted document stands behind
            // the order.
            d.orders.append(
                HeldOrder{HeldOrder::Kind::Order, r.userName, idText(h.value("Id")), {}, {}, territoryId, o, {}});
        }
    }

    void makeDisbursements(Rep &r)
    {
        const QList<QJsonObject> reach = hcpsOfRep(r);
        // A third as many as the orders, but at least two: 12 orders give 4 disbursements.
        const int n = qMax(2, c.orders / 3);
        for (int i = 0; i < n && !reach.isEmpty() && !r.inventory.isEmpty(); ++i) {
            const QJsonObject h = reach[pick(int(reach.size()))];
            // The first is 1 to 4 days old and the third 11 to 14, so the ranges do not overlap.
            const QDateTime created = now.addDays(-(i * 5 + 1 + pick(4)));
            const int orderId = nextOrderId++;
            QJsonObject o = shipping(h);
            o.insert("orderId", orderId);
            // Disbursements count their references apart from the orders, but take their order
            // number from the common counter.
            o.insert("reference", nextDisbRef++);
            o.insert("refprefix", "DB");
            o.insert("FormNumber", QStringLiteral("D%1").arg(orderId));
            o.insert("shipping_signature64", signatureText(rng));
            o.insert("datecreated", created.toString(kDateFormat));
            o.insert("datesigned", created.toString(kDateFormat));
            o.insert("ChildrenOrders", QJsonArray());
            QJsonArray lines;
            // One line and two lines in turn, from lots next to each other: disbursement 0 takes
            // lot 0, disbursement 1 takes lots 1 and 2. The lot's quantity is not lowered by this.
            for (int j = 0; j < 1 + (i % 2); ++j) {
                const QJsonObject lot = r.inventory[(i + j) % r.inventory.size()].toObject();
                lines.append(lineItem(orderId, lot.value("ProductId").toInt(), 1 + pick(3), true,
                                      lot.value("LotCode").toString()));
            }
            o.insert("orderLineItems", lines);
            d.orders.append(HeldOrder{HeldOrder::Kind::Disbursement,
                                      r.userName,
                                      idText(h.value("Id")),
                                      {},
                                      {},
                                      Dataset::territoryOfPostalCode(m_postalIndex, h.value("PostalCode").toString()),
                                      o,
                                      {}});
        }
    }

    // Orders HCPs placed themselves online: the online-order history of the HCP screen.
    void makeOnlineOrders()
    {
        for (int i = 0; i < d.hcps.size(); ++i) {
            // Each third HCP has one online order, beginning with the first; 40 HCPs give 14.
            if (i % 3 != 0)
                continue;
            const QJsonObject h = d.hcps[i].toObject();
            const int territoryId = Dataset::territoryOfPostalCode(m_postalIndex, h.value("PostalCode").toString());
            const int ti = territoryIndex(territoryId);
            const QList<int> ids = territoryProducts(ti);
            // Comes before the counters move, so a skipped HCP leaves no gap in the numbers.
            if (ids.isEmpty())
                continue;
            const int orderId = nextOrderId++;
            QJsonObject o = shipping(h);
            o.insert("orderId", orderId);
            // Online orders carry on the reference series of the reps' orders, in line with
            // Dataset::nextReference().
            o.insert("reference", nextOrderRef++);
            o.insert("refprefix", "POL");
            o.insert("status", i % 2 == 0 ? "Shipped" : "New");
            o.insert("datecreated", now.addDays(-(2 + pick(60))).toString(kDateFormat));
            o.insert("orderLineItems", QJsonArray{lineItem(orderId, ids[pick(int(ids.size()))], 1 + pick(5), false)});
            // The empty user name marks an order that belongs to no rep.
            d.orders.append(HeldOrder{HeldOrder::Kind::Online, {}, idText(h.value("Id")), {}, {}, territoryId, o, {}});
        }
    }

    // Allocations last, so that their used quantities are those of the orders above.
    void makeAllocations()
    {
        // Quantities ordered per territory and product, in one pass over the orders.
        QHash<QPair<int, int>, int> ordered;
        // Cancelled orders give their quantity back, and online orders and disbursements do not
        // draw on the allocation. A pair not seen before starts at 0.
        for (const HeldOrder &o : d.orders)
            if (o.kind == HeldOrder::Kind::Order && o.wire.value("status").toString() != QLatin1String("Cancelled"))
                for (const QJsonValue &l : o.wire.value("orderLineItems").toArray())
                    ordered[{o.territoryId, l.toObject().value("ProductId").toInt()}] +=
                        l.toObject().value("quantityordered").toInt();
        for (int ti = 0; ti < d.territories.size(); ++ti) {
            Territory &t = d.territories[ti];
            const QList<int> ids = territoryProducts(ti);
            // The position in the list sets up the special cases: 1 is used up, 2 is out of stock
            // and 3 has no order maximum. They therefore exist in a territory with enough
            // products, whatever the seed.
            for (int k = 0; k < ids.size(); ++k) {
                const int productId = ids[k];
                // Every sixth allocated product is not offered: its allocation stays out of every list.
                if (k % 6 != 5)
                    t.offered.append(QJsonObject{{"ProductId", productId}});
                // The last product is offered without an allocation.
                if (k == ids.size() - 1 && ids.size() > 2)
                    continue;
                const int used = ordered.value({t.id, productId});
                // The total is built on top of the used quantity, so generated allocations are
                // never overdrawn: with 12 used and a draw of 30 the total is 62 and 50 remain.
                const int total = k == 1 ? used : used + 20 + pick(180);
                const int stock = k == 2 ? 0 : 50 + pick(950);
                const QJsonObject p = productOf(productId);
                // The percentage is cut to a whole number, so 12 of 62 shows as 19. A total of 0
                // occurs when the used-up product was never ordered, and the check avoids dividing
                // by it. An order maximum of -1 sets no limit in orderableNow().
                QJsonObject allocation{
                    {"TerritoryId", t.id},
                    {"EntityName", t.name},
                    {"ProductId", productId},
                    {"ProductName", p.value("Name")},
                    {"ProductDescription", p.value("Description")},
                    {"TotalMax", total},
                    {"QuantityUsed", used},
                    {"PercentageUsed", total > 0 ? used * 100 / total : 0},
                    {"OrderMax", k == 3 ? -1 : 5 + pick(16)},
                    {"AvailableAllocation", total - used},
                    {"AvailableInventory", stock},
                    {"LowLevelQuantity", p.value("LowLevelQuantity")},
                    {"HasAvailableInventory", stock > 0},
                };
                // The demo client takes no back orders.
                allocation.insert(QStringLiteral("Max"), orderableNow(allocation, false));
                t.allocations.append(allocation);
            }
        }
    }

    // The counts; generateDataset() has replaced those of 0 or less before they get here.
    GeneratorCounts c;
    QDateTime now;
    // The one stream behind pick() and the signatures. Its draws are made in code order, which is
    // why moving a step changes the data.
    QRandomGenerator rng;
    Dataset d;
    QHash<int, QJsonObject> m_productById;      // the catalogue, once made
    QHash<int, QList<int>> m_territoryProducts; // by territory index, once drawn
    Dataset::PostalIndex m_postalIndex;         // the postal areas, once made
    // The three counters start where Dataset::nextOrderId() and nextReference() start, so orders
    // added later through those methods continue the series.
    int nextOrderId = 5001;
    qint64 nextOrderRef = 100001;
    qint64 nextDisbRef = 200001;
};

// A third rep for the order-start paths, written out by hand so that tests can rely on each
// number: two territories that both allocate product 1001, an allocation used beyond its total
// (available -5), one available exactly 30, one used up, one with negative stock, and an HCP with
// allocations of its own. Added after the generated data, which it leaves as it was.
QJsonObject allocationOf(const Dataset &d, const Territory &t, int productId, int total, int used, int stock,
                         int orderMax)
{
    // Takes the figures as given, without limiting them: 30 in total with 35 used leaves -5
    // available and shows 116 percent, while "Max" becomes 0. An unknown product leaves the name
    // and description out.
    const QJsonObject p = d.product(productId).value_or(QJsonObject());
    QJsonObject allocation{
        {"TerritoryId", t.id},
        {"EntityName", t.name},
        {"ProductId", productId},
        {"ProductName", p.value("Name")},
        {"ProductDescription", p.value("Description")},
        {"TotalMax", total},
        {"QuantityUsed", used},
        {"PercentageUsed", total > 0 ? used * 100 / total : 0},
        {"OrderMax", orderMax},
        {"AvailableAllocation", total - used},
        {"AvailableInventory", stock},
        {"LowLevelQuantity", p.value("LowLevelQuantity")},
        {"HasAvailableInventory", stock > 0},
    };
    // Has to come after the object is built, since orderableNow() reads its figures. False means
    // no back orders, as for the demo client.
    allocation.insert(QStringLiteral("Max"), orderableNow(allocation, false));
    return allocation;
}

// The fields are filled by position from the table below, so both must keep the same order.
struct HcpSeed
{
    int id;
    const char *title, *first, *last, *facility, *line1, *city, *province, *postal, *language, *gender, *specialty;
};

// The ids begin above those of the 40 generated HCPs, which end at 40040. Each postal code starts
// with an area of territory 13 or 14, or its HCP would not be among the rep's.
const HcpSeed kOrderStartHcps[] = {
    {40101, "Dr.", "Andrew", "Kowalski", "Centretown Medical", "200 Elgin St", "Ottawa", "ON", "K1A 0B1", "EN", "M",
     "Family Medicine"},
    {40102, "Dre", "Isabelle", "Charron", "Clinique du Marché", "55 Rideau St", "Ottawa", "ON", "K1P 5J2", "FR", "F",
     "Cardiologie"},
    {40103, "Dr.", "Samuel", "Okafor", "Westboro Pediatrics", "310 Richmond Rd", "Ottawa", "ON", "K2B 7K4", "EN", "M",
     "Pediatrics"},
    {40104, "Dre", "Mélanie", "Lafrenière", "GMF du Plateau", "92 boulevard du Plateau", "Gatineau", "QC", "J8T 3R5",
     "FR", "F", "Médecine familiale"},
    {40105, "Dr.", "Philippe", "Gauvreau", "Clinique Hull", "15 rue Laval", "Gatineau", "QC", "J8Y 6T1", "FR", "M",
     "Endocrinologie"},
};

// Expects the generated data to be there already: products 1001, 1003, 1005 and 1006 are read
// without a check, and territory ids 13 and 14 must still be free. It adds to the lists and
// changes no entry already in them.
void addOrderStartRep(Dataset &d, const QDateTime &now)
{
    Rep r;
    r.userName = QStringLiteral("lgagnon");
    r.password = QStringLiteral("Sample3!");
    r.id = QStringLiteral("6F1C2B7E-2D4A-4B8E-9C3F-1A2B3C4D5E03");
    r.firstName = QStringLiteral("Luc");
    r.lastName = QStringLiteral("Gagnon");
    r.email = QStringLiteral("lgagnon@demo-pharma.example.com");
    r.phone = QStringLiteral("613-555-0103");
    // Must be the ids of the two territories made below, as the rep's HCPs are found through them.
    r.territoryIds = {13, 14};
    r.allocationHeader = allocationHeaderOf(r, 3103, now.date().year());

    const QJsonArray team{
        QJsonObject{{"Name", r.displayName()}, {"Phone", r.phone}, {"Email", r.email}, {"Fax", QJsonValue()}},
        QJsonObject{{"Name", "Nadia Bouchard"},
                    {"Phone", "613-555-0190"},
                    {"Email", "nbouchard@demo-pharma.example.com"},
                    {"Fax", "613-555-0191"}},
    };
    auto fsa = [](const char *code, int ground, int air, int territoryId) {
        return QJsonObject{
            {"FSA", code}, {"FSAGrnShipDays", ground}, {"FSAAirShipDays", air}, {"TerritoryId", territoryId}};
    };
    auto offered = [](std::initializer_list<int> ids) {
        QJsonArray out;
        for (int id : ids)
            out.append(QJsonObject{{"ProductId", id}});
        return out;
    };

    Territory ottawa;
    // Id and name are set before the allocations are made, because allocationOf() copies both into
    // each one.
    ottawa.id = 13;
    ottawa.name = QStringLiteral("Ottawa Valley");
    ottawa.fsas = {fsa("K1A", 1, 1, 13), fsa("K1P", 2, 1, 13), fsa("K2B", 3, 1, 13)};
    // 1007 is offered without an allocation; 1008 is allocated but not offered.
    ottawa.offered = offered({1001, 1002, 1003, 1004, 1005, 1007});
    // The resulting "Max" values are, in order, 20, 0, 30, 0, 0 and 10. The third is limited by
    // what is available and not by its order maximum of 60; the fifth has 35 available but no
    // stock.
    ottawa.allocations = {allocationOf(d, ottawa, 1001, 100, 40, 500, 20),
                          allocationOf(d, ottawa, 1002, 30, 35, 200, 10), // available -5
                          allocationOf(d, ottawa, 1003, 50, 20, 400, 60), // available 30
                          allocationOf(d, ottawa, 1004, 25, 25, 100, 10), // used up
                          allocationOf(d, ottawa, 1005, 40, 5, -3, 10),   // stock below zero
                          allocationOf(d, ottawa, 1008, 20, 0, 80, 10)};
    ottawa.team = team;

    Territory outaouais;
    outaouais.id = 14;
    outaouais.name = QStringLiteral("Outaouais");
    outaouais.fsas = {fsa("J8T", 2, 1, 14), fsa("J8Y", 2, 1, 14), fsa("J9H", 3, 2, 14)};
    outaouais.offered = offered({1001, 1006, 1009});
    // "Max" comes to 15, 10 and 0. Product 1001 thus has 15 here and 20 in the other territory, so
    // the two answers can be told apart.
    outaouais.allocations = {allocationOf(d, outaouais, 1001, 80, 10, 300, 15), // shared with Ottawa Valley
                             allocationOf(d, outaouais, 1006, 45, 20, 90, 10),
                             allocationOf(d, outaouais, 1009, 60, 0, 0, 10)}; // no stock
    outaouais.team = team;

    for (const HcpSeed &s : kOrderStartHcps) {
        const QString first = QString::fromUtf8(s.first);
        const QString last = QString::fromUtf8(s.last);
        // The other numbers follow from the id: 40101 gets the AddressId 80101 and a phone ending
        // in 2101. The allocations below are filed under that AddressId, so the two must be kept
        // in step.
        d.hcps.append(QJsonObject{
            {"Id", s.id},
            {"AddressId", s.id + 40000},
            {"PHLID", QStringLiteral("PHL%1").arg(s.id)},
            {"FirstName", first},
            {"LastName", last},
            {"Phone", QStringLiteral("%1-555-%2")
                          .arg(QLatin1String(s.province) == QLatin1String("QC") ? "819" : "613")
                          .arg(s.id - 38000)},
            {"Fax", QJsonValue()},
            {"FacilityName", QString::fromUtf8(s.facility)},
            {"Deparment", QJsonValue()},
            {"Suite", s.id == 40101 ? QStringLiteral("Suite 210") : QString()},
            {"AddressLine1", QString::fromUtf8(s.line1)},
            {"AddressLine2", QString()},
            {"AddressLine3", ""},
            {"Email", QStringLiteral("%1.%2@clinic-%3.example.com").arg(ascii(first), ascii(last)).arg(s.id)},
            {"City", QString::fromUtf8(s.city)},
            {"Province", QString::fromUtf8(s.province)},
            {"PostalCode", QString::fromUtf8(s.postal)},
            {"Title", QString::fromUtf8(s.title)},
            {"Language", QString::fromUtf8(s.language)},
            {"Gender", QString::fromUtf8(s.gender)},
            {"Specialty", QString::fromUtf8(s.specialty)},
            {"Specialty2", QJsonValue()},
        });
    }
    // Dr. Kowalski's own allocations: a smaller one of 1001 and one of 1007, which the territory
    // offers without allocating.
    d.hcpAllocations.insert(QStringLiteral("80101"), QJsonArray{allocationOf(d, ottawa, 1001, 10, 4, 500, 5),
                                                                allocationOf(d, ottawa, 1007, 8, 0, 60, 4)});

    // Four different cases: a lot with stock and a limit, an empty one, one without "Max" and one
    // whose "Max" is 0. The product names are read straight from the lookup, so each product has
    // to exist.
    r.inventory = {
        QJsonObject{{"LotCode", "LT-OV-1001"},
                    {"ProductId", 1001},
                    {"QtyAvailable", 20},
                    {"ProductName", d.product(1001)->value("Name")},
                    {"Max", 10}},
        QJsonObject{{"LotCode", "LT-OV-1003"},
                    {"ProductId", 1003},
                    {"QtyAvailable", 0},
                    {"ProductName", d.product(1003)->value("Name")},
                    {"Max", 5}},
        QJsonObject{{"LotCode", "LT-OV-1006"},
                    {"ProductId", 1006},
                    {"QtyAvailable", 8},
                    {"ProductName", d.product(1006)->value("Name")}},
        QJsonObject{{"LotCode", "LT-OV-1005"},
                    {"ProductId", 1005},
                    {"QtyAvailable", 12},
                    {"ProductName", d.product(1005)->value("Name")},
                    {"Max", 0}},
    };
    // The lists receive copies, so a change to the local territories or the rep from here on would
    // be lost.
    d.territories.append(ottawa);
    d.territories.append(outaouais);
    d.reps.append(r);

    // Two orders (one per territory) and a disbursement, so that every download of the rep has data.
    QRandomGenerator rng(3103);
    // One order to be written out: the HCP, its territory, its age in days, the status, and pairs
    // of product id and quantity.
    struct OrderSeed
    {
        int hcpId;
        int territoryId;
        int daysAgo;
        const char *status;
        QList<QPair<int, int>> lines;
    };
    // The territory is given by hand and has to agree with the HCP's postal code. These quantities
    // do not feed the allocations above, whose used figures are fixed: 40 of product 1001 are used
    // there, whatever is ordered here.
    const OrderSeed orders[] = {
        {40102, 13, 10, "Shipped", {{1001, 5}, {1003, 2}}},
        {40104, 14, 2, "New", {{1001, 3}}},
    };
    for (const OrderSeed &seed : orders) {
        // Read without a check, because the HCP was added earlier in this function.
        const QJsonObject h = *d.hcp(QString::number(seed.hcpId));
        // Counts on from the orders in the list, so each order has to be appended before the next
        // turn. The demo's generated data ends at 5046, which makes these two 5047 and 5048.
        const int orderId = d.nextOrderId();
        const QDateTime created = now.addDays(-seed.daysAgo);
        const bool shipped = QLatin1String(seed.status) == QLatin1String("Shipped");
        QJsonObject o = shippingOf(h);
        o.insert("orderId", orderId);
        o.insert("reference", d.nextReference(HeldOrder::Kind::Order));
        o.insert("refprefix", "SR");
        o.insert("shipping_instructions", QString());
        o.insert("shipping_carrierType", "Ground");
        // Made from the order number and not drawn, so it can be foretold: order 5047 gives
        // "RX310305047CA".
        o.insert("shipping_trackingnumber",
                 shipped ? QJsonValue(QStringLiteral("RX%1CA").arg(310300000 + orderId)) : QJsonValue());
        o.insert("ShipAcknowledgementType", QJsonValue("email"));
        o.insert("SignatureRequestType", QJsonValue());
        o.insert("shipping_email", h.value("Email"));
        o.insert("shipping_fax", h.value("Fax"));
        // The second order has no form: its drawn signature is shown again.
        o.insert("FormNumber", seed.hcpId == 40104 ? QJsonValue() : QJsonValue(QStringLiteral("F%1").arg(orderId)));
        o.insert("status", QLatin1String(seed.status));
        o.insert("statusReason", QJsonValue());
        o.insert("shipping_signature64", signatureText(rng));
        o.insert("datecreated", created.toString(kDateFormat));
        o.insert("datesigned", created.addSecs(60).toString(kDateFormat));
        o.insert("dateshipped", shipped ? QJsonValue(created.addDays(1).toString(kDateFormat)) : QJsonValue());
        o.insert("ParentOrderNumber", QJsonValue());
        o.insert("ChildrenOrders", QJsonArray());
        QJsonArray lines;
        // Each pair is a product id and its quantity.
        for (const auto &[productId, quantity] : seed.lines)
            lines.append(
                demoLineItem(d.product(productId).value_or(QJsonObject()), orderId, productId, quantity, false));
        o.insert("orderLineItems", lines);
        d.orders.append(HeldOrder{
            HeldOrder::Kind::Order, r.userName, QString::number(seed.hcpId), {}, {}, seed.territoryId, o, {}});
    }
    const QJsonObject h = *d.hcp(QStringLiteral("40103"));
    // Asked for after both orders are in the list, so in the demo the disbursement becomes 5049.
    const int orderId = d.nextOrderId();
    const QDateTime created = now.addDays(-4);
    QJsonObject o = shippingOf(h);
    o.insert("orderId", orderId);
    // Continues the disbursement series, 200009 in the demo, and leaves the orders' references
    // alone.
    o.insert("reference", d.nextReference(HeldOrder::Kind::Disbursement));
    o.insert("refprefix", "DB");
    o.insert("FormNumber", QStringLiteral("D%1").arg(orderId));
    o.insert("shipping_signature64", signatureText(rng));
    o.insert("datecreated", created.toString(kDateFormat));
    o.insert("datesigned", created.toString(kDateFormat));
    o.insert("ChildrenOrders", QJsonArray());
    // The lot code and product are those of the first lot in the rep's inventory above, so the
    // line refers to a lot the rep has.
    o.insert("orderLineItems",
             QJsonArray{demoLineItem(*d.product(1001), orderId, 1001, 2, true, QStringLiteral("LT-OV-1001"))});
    // Territory 13 is written out because the HCP's postal code starts with K2B, one of its areas.
    d.orders.append(HeldOrder{HeldOrder::Kind::Disbursement, r.userName, QStringLiteral("40103"), {}, {}, 13, o, {}});
}

// Two call reports (no line items) for each generated rep, numbered after every other order (the
// hand-written rep's numbers stay as they are), so that the Orders tab opens the call-report view
// in the demo.
void addCallReports(Dataset &d, const QDateTime &now)
{
    // New entries go to d.orders and not to d.reps, so the reference to the rep stays valid
    // throughout the loop.
    for (const Rep &r : d.reps) {
        // The rep is recognised by user name, so this text has to follow a change of the name in
        // addOrderStartRep().
        if (r.userName == QLatin1String("lgagnon"))
            continue;
        const QJsonArray reach = d.hcpsOf(r);
        for (int i = 0; i < 2 && !reach.isEmpty(); ++i) {
            // The second report goes to the HCP seven places on, wrapping round: with 20 HCPs
            // these are positions 0 and 7, with seven or just one it is the same HCP twice.
            const QJsonObject h = reach.at((i * 7) % reach.size()).toObject();
            // One day and an hour ago for the first report, six days and an hour for the second.
            const QDateTime created = now.addDays(-(1 + i * 5)).addSecs(-3600);
            // Works because each report is appended before the next number is asked for; in the
            // demo the four reports get 5050 to 5053.
            const int orderId = d.nextOrderId();
            QJsonObject o = shippingOf(h);
            o.insert("orderId", orderId);
            // Reports count in the same reference series as orders, since they are held as
            // Kind::Order.
            o.insert("reference", d.nextReference(HeldOrder::Kind::Order));
            o.insert("refprefix", "CR");
            o.insert("shipping_instructions", QString());
            o.insert("shipping_carrierType", "Ground");
            o.insert("shipping_trackingnumber", QJsonValue());
            o.insert("ShipAcknowledgementType", QJsonValue());
            o.insert("SignatureRequestType", QJsonValue());
            o.insert("shipping_email", h.value("Email"));
            o.insert("shipping_fax", h.value("Fax"));
            o.insert("FormNumber", QStringLiteral("C%1").arg(orderId));
            o.insert("status", "CallReport");
            o.insert("statusReason", QJsonValue());
            // Null, as a report carries no drawn signature.
            o.insert("shipping_signature64", QJsonValue());
            o.insert("datecreated", created.toString(kDateFormat));
            o.insert("datesigned", created.toString(kDateFormat));
            o.insert("dateshipped", QJsonValue());
            o.insert("ParentOrderNumber", QJsonValue());
            o.insert("ChildrenOrders", QJsonArray());
            // The key is present with an empty array, so code that walks the lines finds none
            // instead of a missing value.
            o.insert("orderLineItems", QJsonArray());
            d.orders.append(HeldOrder{HeldOrder::Kind::Order,
                                      r.userName,
                                      idText(h.value("Id")),
                                      {},
                                      {},
                                      d.territoryOfPostalCode(h.value("PostalCode").toString()),
                                      o,
                                      {}});
        }
    }
}

} // namespace

// True as soon as one count is above 0 or a seed is given. Negative counts do not make it true,
// which agrees with generateDataset() treating them as unset.
bool GeneratorCounts::active() const
{
    return hcps > 0 || orders > 0 || lines > 0 || products > 0 || territories > 0 || allocations > 0 || fsas > 0
           || lots > 0 || seed != 0;
}

// These values serve twice: as the demo itself and as the fallback for each count a caller leaves
// unset.
GeneratorCounts demoCounts()
{
    GeneratorCounts c;
    c.hcps = 40;
    // Twelve is enough to show each status and to reach the ninth order, which has a parent.
    c.orders = 12;
    c.lines = 3;
    // The hand-written rep uses products up to 1009, so the demo needs at least nine.
    c.products = 15;
    // With more than two, the generator would hand out id 13 itself and clash with the
    // hand-written territories.
    c.territories = 2;
    c.allocations = 12;
    c.fsas = 6;
    c.lots = 8;
    // Must not be 0, which generateDataset() takes as "no seed given".
    c.seed = 20240611;
    return c;
}

// Gives the two generated reps and their data; the hand-written rep and the call reports come with
// demoDataset() alone.
Dataset generateDataset(const GeneratorCounts &counts, const QDateTime &now)
{
    const GeneratorCounts demo = demoCounts();
    GeneratorCounts c = counts;
    // Pairs a pointer to each count in the local copy with its demo value, so writing through it
    // changes c and not the caller's counts. Asking for 5 HCPs and nothing else gives 5 HCPs with
    // the demo's other numbers.
    for (auto [field, fallback] : {std::pair{&c.hcps, demo.hcps},
                                   {&c.orders, demo.orders},
                                   {&c.lines, demo.lines},
                                   {&c.products, demo.products},
                                   {&c.territories, demo.territories},
                                   {&c.allocations, demo.allocations},
                                   {&c.fsas, demo.fsas},
                                   {&c.lots, demo.lots}})
        if (*field <= 0)
            *field = fallback;
    // A seed of 0 therefore cannot be used as such; it gives the demo's data for the same counts.
    if (c.seed == 0)
        c.seed = demo.seed;
    return Generator(c, now).run();
}

Dataset demoDataset(const QDateTime &now)
{
    // The order of the three steps fixes the numbers. With the call reports before the
    // hand-written rep, that rep's orders would move up by four.
    Dataset d = generateDataset(demoCounts(), now);
    addOrderStartRep(d, now);
    addCallReports(d, now);
    return d;
}

// The single source of this id: the client object and the reps' allocation headers both take it
// from here, which is how a rep's client is found.
QString demoClientId()
{
    return QStringLiteral("448B88DA-7C31-4056-9EC9-CC4C5B3C4924");
}

} // namespace refservice
