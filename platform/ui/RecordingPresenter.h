#pragma once

#include "platform/ui/Presenter.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

// A presenter for tests: records every call in order and can press a button of a shown alert
// or sheet by its title, which runs the handler once and closes it, as the real presenter does.
class RecordingPresenter : public Presenter
{
public:
    struct Alert
    {
        QString title;
        QString message;
        QList<Action> actions;
        bool sheet = false;
        QString anchor;
        bool open = true;
        bool textField = false;
        QString placeholder;
        std::shared_ptr<QString> fieldText; // what is typed in the field (textField only)
        int maxLength = 0;                  // the field's limit; 0: none

        QStringList actionTitles() const;
        // Style of the action with this title; Default when there is none.
        ActionStyle styleOf(const QString &actionTitle) const;
    };
    struct Banner
    {
        QString title;
        QString description;
        BannerType type;
        int durationMs;
    };
    enum class OverlayEvent { Show, Dismiss, EndSuccess, EndError, SyncShow, SyncHide };
    struct Overlay
    {
        OverlayEvent event;
        QString text;   // status, ending text or sync title
        QString detail; // sync detail
        double progress = -1;
    };
    struct Segue
    {
        QString identifier;
        QPointer<QObject> source;
    };
    struct Root
    {
        QString storyboardIdentifier;
        int selectedTab;
    };

    void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) override;
    bool withdrawAlert(const QString &title, const QString &message) override;
    void presentTextFieldAlert(const QString &title, const QString &message, const QString &placeholder,
                               const QList<TextAction> &actions, int maxLength = 0) override;
    void presentActionSheet(const QString &title, const QString &message, const QList<Action> &actions,
                            const QString &anchor = {}) override;
    void showBanner(const QString &title, const QString &description, BannerType type, int durationMs = 3000) override;
    void showProgress(const QString &status) override;
    void dismissProgress() override;
    void dismissProgressShowing(const QString &status) override;
    void endProgress(Ending ending, const QString &text) override;
    void showSyncOverlay(const QString &title, const QString &detail, double progress = -1) override;
    void hideSyncOverlay() override;
    void setTabBadge(int tag, const QString &badge) override;
    void performSegue(const QString &identifier, QObject *source) override;
    void replaceRoot(const QString &storyboardIdentifier, int selectedTab) override;
    bool openUrl(const QUrl &url) override;
    void setClipboardText(const QString &text) override;
    void chooseImageFile(const QString &title, std::function<void(const QString &path)> chosen) override;

    // Presses the button with this title on the topmost open alert or sheet that has one.
    // False when no open alert has such a button.
    bool press(const QString &actionTitle);
    // Types this text into the field of the topmost open alert with a text field; false when none.
    bool typeText(const QString &text);
    // Presses a button of the alert at this position in alerts().
    bool press(int alertIndex, const QString &actionTitle);

    // Every alert and sheet ever presented, oldest first; pressed ones are no longer open.
    const QList<Alert> &alerts() const { return m_alerts; }
    QList<Alert> openAlerts() const;
    const QList<Banner> &banners() const { return m_banners; }
    const QList<Overlay> &overlays() const { return m_overlays; }
    // The badge shown now per tag (no entry: no badge) and every badge change in order.
    QString badge(int tag) const { return m_badges.value(tag); }
    bool hasBadge(int tag) const { return m_badges.contains(tag); }
    const QList<QPair<int, QString>> &badgeChanges() const { return m_badgeChanges; }
    const QList<Segue> &segues() const { return m_segues; }
    const QList<Root> &roots() const { return m_roots; }
    const QList<QUrl> &urls() const { return m_urls; }
    const QStringList &clipboard() const { return m_clipboard; }
    // One line per call, e.g. `alert "Ended Session" "Session has expired" [Login:destructive]`.
    const QStringList &log() const { return m_log; }

    // The titles of every picture chooser asked for, and whether one waits for an answer.
    const QStringList &imageChooserTitles() const { return m_imageChooserTitles; }
    bool imageChooserOpen() const { return bool(m_imageChosen); }
    // Answers the open chooser with this path ("" for cancel); false when none is open.
    bool answerImageChooser(const QString &path);

    // What openUrl answers.
    void setOpenUrlResult(bool result) { m_openUrlResult = result; }
    void clear();

private:
    void present(Alert alert);

    QList<Alert> m_alerts;
    QList<Banner> m_banners;
    QList<Overlay> m_overlays;
    QMap<int, QString> m_badges;
    QList<QPair<int, QString>> m_badgeChanges;
    QList<Segue> m_segues;
    QList<Root> m_roots;
    QList<QUrl> m_urls;
    QStringList m_clipboard;
    QStringList m_log;
    bool m_openUrlResult = true;
    QStringList m_imageChooserTitles;
    std::function<void(const QString &)> m_imageChosen;
};
