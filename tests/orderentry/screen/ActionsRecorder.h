/*
 * Builds an OrderScreenActions whose callbacks write into one shared Log in place of a real
 * screen. A test passes the result of actions() to the unit it exercises, then reads calls() for
 * the reloads, scrolls and lock changes in the order they came, or the Log's fields for the latest
 * title, bar and pad state. Bundles made by one recorder share its Log and keep it alive after the
 * recorder is gone.
 */
#pragma once

// Records what the units ask the order screen to do, one line per call, and keeps the screen's
// lock, title and bar buttons as the screen would.

#include "orderentry/screen/OrderScreenActions.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"

#include <QStringList>

#include <memory>

struct ActionsRecorder
{
    // The title, scrolling, button, bar and pad callbacks add no line to calls, so a repeated set
    // cannot be counted; just the last value shows.
    struct Log
    {
        QStringList calls;
        QString title;
        bool scrollEnabled = true;
        bool doneEnabled = false;
        bool saveDraftEnabled = true;
        bool templateMenuEnabled = true;
        bool barButtonsHidden = false;
        bool padTakesTouches = true;
        QString barLook;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();

    // The screen's edit lock works on the session and the screen state, as preventUserEdit does.
    OrderScreenActions actions(OrderScreenSession *session = nullptr, OrderScreenState *screen = nullptr) const
    {
        std::shared_ptr<Log> l = log;
        OrderScreenActions a;
        a.reloadSection = [l](int section) { l->calls << QStringLiteral("reloadSection %1").arg(section); };
        a.reloadRows = [l](int section, const QList<int> &rows) {
            QStringList r;
            for (int row : rows)
                r << QString::number(row);
            // Rows 1 and 3 of section 2 are recorded as "reloadRows 2 [1,3]".
            l->calls << QStringLiteral("reloadRows %1 [%2]").arg(section).arg(r.join(QLatin1Char(',')));
        };
        a.reloadSignatureSection = [l] { l->calls << QStringLiteral("reloadSignatureSection"); };
        // Session and screen are captured as bare pointers and must outlive the returned actions;
        // a null one is skipped.
        a.preventUserEdit = [l, session, screen](bool lock) {
            l->calls << QStringLiteral("preventUserEdit %1").arg(lock ? QStringLiteral("YES") : QStringLiteral("NO"));
            if (session)
                session->setPreventEdit(lock ? OrderScreenSession::kYes : OrderScreenSession::kNo);
            // An unlock takes the acceptance back; a lock leaves it as it stands.
            if (screen && !lock)
                screen->isSignatureAcepted = OrderScreenSession::kNo;
        };
        a.scrollingToBottom = [l] { l->calls << QStringLiteral("scrollingToBottom"); };
        a.setTitle = [l](const QString &title) { l->title = title; };
        a.setScrollEnabled = [l](bool on) { l->scrollEnabled = on; };
        a.setDoneEnabled = [l](bool on) { l->doneEnabled = on; };
        a.enableBarButtons = [l](bool saveDraft, bool templateMenu) {
            l->saveDraftEnabled = saveDraft;
            l->templateMenuEnabled = templateMenu;
        };
        a.hideBarButtons = [l] {
            l->barButtonsHidden = true;
            l->saveDraftEnabled = l->templateMenuEnabled = false;
        };
        a.setBarLook = [l](OrderScreenActions::BarLook look) {
            l->barLook =
                look == OrderScreenActions::BarLook::Accepted ? QStringLiteral("accepted") : QStringLiteral("normal");
        };
        a.setPadTakesTouches = [l](bool takes) { l->padTakesTouches = takes; };
        return a;
    }
    QStringList calls() const { return log->calls; }
};
