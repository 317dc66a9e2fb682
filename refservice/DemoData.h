#pragma once

#include "refservice/Dataset.h"

#include <QDateTime>

namespace refservice {

// Sizes of a generated dataset. A count of 0 takes the demo's size; the generator runs instead of
// the demo as soon as any count or the seed is set.
struct GeneratorCounts
{
    int hcps = 0;   // HCPs in all, spread over the territories
    int orders = 0; // orders per rep
    int lines = 0;  // most line items per order
    int products = 0;
    int territories = 0; // shared out between the two reps
    int allocations = 0; // allocations per territory (at most the number of products)
    int fsas = 0;        // postal areas per territory
    int lots = 0;        // inventory lots per rep
    quint32 seed = 0;    // 0 = the demo's seed
    bool active() const;
};

// The demo's sizes and seed.
GeneratorCounts demoCounts();

// A dataset of the given sizes: always the demo client and the two demo reps, HCPs with English
// and French names, orders in every status, disbursements and online orders. The same counts,
// seed and day give the same data; dates are relative to `now`.
Dataset generateDataset(const GeneratorCounts &counts, const QDateTime &now = QDateTime::currentDateTime());

// The demo dataset: generateDataset with demoCounts(), then a third rep ("lgagnon") written by
// hand for the order-start paths (two territories sharing a product, a negative available
// allocation, an HCP with allocations of its own).
Dataset demoDataset(const QDateTime &now = QDateTime::currentDateTime());

// The client id of the demo client row ("demo" of the development client ids).
QString demoClientId();

} // namespace refservice
