#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ViewController;

// The request-type sheet a new request starts with when the client may disburse: "Delivery",
// "Disbursement" or "Cancel". A choice sets the mode of the order in progress ("Delivery" clears
// it, so a disbursement chosen earlier never carries over). One sheet at a time: a second tap
// while it shows does nothing. It goes with its screen.
class RequestTypeSheet : public QObject
{
    Q_OBJECT

public:
    explicit RequestTypeSheet(ViewController *screen);

    bool isShown() const { return m_shown; }
    // Shows the sheet titled `title`; after a choice other than "Cancel", `chosen` runs.
    void present(const QString &title, std::function<void()> chosen);

private:
    ViewController *m_screen;
    bool m_shown = false;
};
