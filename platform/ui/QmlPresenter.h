#pragma once

#include "platform/ui/AlertStack.h"
#include "platform/ui/Presenter.h"

#include <QMap>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The presenter the window's QML draws: it keeps what is shown (alert stack, banner, overlays,
// badges) as properties and hands transitions and root replacement to the shell as signals.
// Timed parts (banner, overlay endings) are timed here so they behave the same with or without a view.
class QmlPresenter : public QObject, public Presenter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the presenter")

    Q_PROPERTY(AlertStack *alerts READ alerts CONSTANT)

    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerDescription READ bannerDescription NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerType READ bannerType NOTIFY bannerChanged)
    Q_PROPERTY(int bannerDuration READ bannerDuration NOTIFY bannerChanged)

    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged)
    Q_PROPERTY(QString progressStatus READ progressStatus NOTIFY progressChanged)
    Q_PROPERTY(QString progressEnding READ progressEnding NOTIFY progressChanged)
    Q_PROPERTY(int endingDuration READ endingDuration WRITE setEndingDuration NOTIFY endingDurationChanged)

    Q_PROPERTY(bool syncOverlayVisible READ syncOverlayVisible NOTIFY syncOverlayChanged)
    Q_PROPERTY(QString syncTitle READ syncTitle NOTIFY syncOverlayChanged)
    Q_PROPERTY(QString syncDetail READ syncDetail NOTIFY syncOverlayChanged)
    Q_PROPERTY(double syncProgress READ syncProgress NOTIFY syncOverlayChanged)
    Q_PROPERTY(bool syncIndeterminate READ syncIndeterminate NOTIFY syncOverlayChanged)

    Q_PROPERTY(QVariantMap badges READ badges NOTIFY badgesChanged)

    Q_PROPERTY(bool imageChooserVisible READ imageChooserVisible NOTIFY imageChooserChanged)
    Q_PROPERTY(QString imageChooserTitle READ imageChooserTitle NOTIFY imageChooserChanged)

public:
    explicit QmlPresenter(QObject *parent = nullptr);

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

    // A button of the alert or sheet with this id was pressed: closes it, then runs the handler.
    // Returns false when the alert is gone or has no such button, so a second tap does nothing.
    Q_INVOKABLE bool trigger(int alertId, int actionIndex);
    // A sheet was dismissed by a tap outside it: closes it and runs its cancel-style action if any.
    Q_INVOKABLE bool cancel(int alertId);
    // The text field of the alert with this id now holds this text; false when it has none.
    Q_INVOKABLE bool setAlertText(int alertId, const QString &text);
    Q_INVOKABLE QString tabBadge(int tag) const { return m_badges.value(tag); }
    Q_INVOKABLE void hideBanner();
    // The file dialog's answer: a local file, or an empty address when the rep cancelled.
    Q_INVOKABLE void imageFileChosen(const QUrl &file);

    bool imageChooserVisible() const { return bool(m_imageChosen); }
    QString imageChooserTitle() const { return m_imageChooserTitle; }

    AlertStack *alerts() { return &m_alerts; }

    bool bannerVisible() const { return m_bannerVisible; }
    QString bannerTitle() const { return m_bannerTitle; }
    QString bannerDescription() const { return m_bannerDescription; }
    QString bannerType() const { return m_bannerType; }
    int bannerDuration() const { return m_bannerDuration; }

    bool progressVisible() const { return m_progressVisible; }
    QString progressStatus() const { return m_progressStatus; }
    // "" while the overlay works, "success" or "error" while an ending shows.
    QString progressEnding() const { return m_progressEnding; }
    // How long an ending stays before the overlay goes away (ms).
    int endingDuration() const { return m_endingDuration; }
    void setEndingDuration(int ms);

    bool syncOverlayVisible() const { return m_syncVisible; }
    QString syncTitle() const { return m_syncTitle; }
    QString syncDetail() const { return m_syncDetail; }
    double syncProgress() const { return m_syncProgress; }
    bool syncIndeterminate() const { return m_syncProgress < 0; }

    QVariantMap badges() const;

signals:
    void bannerChanged();
    void progressChanged();
    void endingDurationChanged();
    void syncOverlayChanged();
    void badgesChanged();
    void imageChooserChanged();
    void tabBadgeChanged(int tag, const QString &badge);
    // The shell runs the transition; the source may set properties on the destination.
    void segueRequested(const QString &identifier, QObject *source);
    // The shell rebuilds the root from this identifier and selects the tab.
    void rootReplacementRequested(const QString &storyboardIdentifier, int selectedTab);

private:
    void finish(const AlertStack::Entry &entry, int actionIndex);

    AlertStack m_alerts;

    QTimer m_bannerTimer;
    bool m_bannerVisible = false;
    QString m_bannerTitle;
    QString m_bannerDescription;
    QString m_bannerType;
    int m_bannerDuration = 0;

    QTimer m_endingTimer;
    bool m_progressVisible = false;
    QString m_progressStatus;
    QString m_progressEnding;
    int m_endingDuration = 1500;

    bool m_syncVisible = false;
    QString m_syncTitle;
    QString m_syncDetail;
    double m_syncProgress = -1;

    QMap<int, QString> m_badges;

    QString m_imageChooserTitle;
    std::function<void(const QString &)> m_imageChosen;
};
