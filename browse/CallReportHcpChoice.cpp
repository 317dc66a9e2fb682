/*
 * Swaps in the call report's attach step once the base picker has loaded; without a delegate or
 * its context none is installed. Done reaches that step through addToCallHcp.
 */
#include "browse/CallReportHcpChoice.h"

#include "app/AppDelegate.h"
#include "browse/CallReportRows.h"

CallReportHcpChoice::CallReportHcpChoice(AppDelegate *app, QObject *parent) : HcpChoice(app, parent) {}

void CallReportHcpChoice::viewDidLoad()
{
    HcpChoice::viewDidLoad();
    if (AppDelegate *delegate = app(); delegate && delegate->managedObjectContext())
        CallReportRows::useForCallReport(*this, *delegate->managedObjectContext(), *delegate);
}

void CallReportHcpChoice::done()
{
    addToCallHcp();
}

void CallReportHcpChoice::cancel()
{
    dismissViewController();
}
