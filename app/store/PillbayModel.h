#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <memory>

// The entity model "Pillbay_iOS": the 17 entities of the local store, their attributes,
// relationships and delete rules.
namespace PillbayModel {

inline constexpr int kSchemaVersion = 1;

// A finalized model, built anew on every call.
std::unique_ptr<ManagedObjectModel> create();

} // namespace PillbayModel
