#pragma once

#include "orderentry/pickers/HcpChoice.h"

// The HCP picker as the call report opens it: Done attaches the marked HCP (`addToCallHcp`) and
// closes the picker, or says that none is marked and stays; Cancel only closes it. Nothing of the
// order in progress is touched.
class CallReportHcpChoice : public HcpChoice
{
    Q_OBJECT
public:
    explicit CallReportHcpChoice(AppDelegate *app, QObject *parent = nullptr);

    void viewDidLoad() override;
    void done() override;
    void cancel() override;
};
