#pragma once

#include "app/net/ServiceRequest.h"

#include <functional>

class CheckingInternet;
class QObject;
class UserDefaults;

// How the dashboard and the report screens reach the service and the connectivity decision; tests
// put their own in place.
namespace ReportService {

using Send = std::function<void(const ServiceCall &call, QObject *context, ServiceCompletion completion)>;
using Connectivity = std::function<void(QObject *context, std::function<void(bool online)> then)>;

// serviceRequest on the base URL that "KTR_globalBaseUrl" holds when the call is made.
Send sender(UserDefaults &defaults);
// The connectivity decision, proved where the probe may run.
Connectivity connectivityOf(CheckingInternet *checking);

} // namespace ReportService
