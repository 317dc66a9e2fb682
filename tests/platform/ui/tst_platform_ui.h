/*
 * Declares the slots that QtTest finds through the meta-object and runs in the order they stand
 * here. The bodies live in source files by subject, and moc refers to each slot, so one declared
 * without a body does not link. A slot ending in _data is not a test: QtTest calls it first to
 * fill a table, then runs the slot of the same name once for each row. The class has no fields, so
 * nothing passes between tests through it.
 */
#pragma once

#include <QObject>

// The presenter (QML and recording), the table model and the QML components of the module.
class TestPlatformUi : public QObject
{
    Q_OBJECT
private slots:
    // QmlPresenter
    void alertStackShowsNewestOnTop();
    void pressingRunsHandlerOnceAndCloses();
    void handlerMayPresentTheNextAlert();
    void alertAppearsOverAPresentedSheet();
    void triggerRefusesUnknownButtons();
    void sheetCancelRunsItsCancelAction_data();
    void sheetCancelRunsItsCancelAction();
    // Covers a split: alerts belong to the old root and close, the progress overlay does not.
    void replaceRootClosesAlertsAndAsksTheShell();
    void alertStackPassesModelTester();
    void bannerDuration_data();
    void bannerDuration();
    void bannerGoesAwayAfterItsDuration();
    void newerBannerRestartsTheDuration();
    void overlayEndings_data();
    void overlayEndings();
    // An ending hides the overlay after a delay, which must not hit progress shown since.
    void showingProgressCancelsAPendingEnding();
    void syncOverlayProgress_data();
    void syncOverlayProgress();
    void tabBadges();
    void segueCarriesItsSource();
    void openUrlGoesToTheDesktop();
    void clipboardTakesTheText();
    void textFieldAlertHandsItsTextToTheButton();
    // The rows differ in the dialog's answer; the caller hears back in each case, also on cancel.
    void imageChooserAnswersOnce_data();
    void imageChooserAnswersOnce();
    void newImageChooserEndsTheOpenOne();

    // RecordingPresenter
    void recordsAlertsWithStyles();
    // Two open alerts share a button title, so only their order decides which one answers.
    void pressFindsTheTopmostOpenAlert();
    void pressUnknownTitleDoesNothing();
    void recordsEveryKindOfCall();
    void recordedTextFieldAlertTakesTypedText();

    // TableModel
    void tableIndexMapping_data();
    void tableIndexMapping();
    void tableRolesCarryTagsAndStates();
    void rowTagsKeepOneValueEachAndCompareByContent();
    void tableEditsKeepTheModelConsistent();
    void tableRefusesOutOfRangeEdits();
    void tableActivationReportsSectionAndRow();
    void tableUpdateMovesOnlyTheRowsThatChanged_data();
    void tableUpdateMovesOnlyTheRowsThatChanged();
    void tableMakesSectionsWhenRead();
    void tableMakesRowsWhenRead();
    void tableKeepsTheSectionsAlikeAtBothEnds_data();
    void tableKeepsTheSectionsAlikeAtBothEnds();

    // QML components and assets
    void assetPaths_data();
    void assetPaths();
    void assetImagesAreInTheResource_data();
    void assetImagesAreInTheResource();
    void imagesHaveHighDensityCopies_data();
    void imagesHaveHighDensityCopies();
    void theWindowIconHasItsSizes();
    void themeBarColorByEnvironment_data();
    void themeBarColorByEnvironment();
    void themeColorAssets();
    void alertIsDrawnAndItsButtonWorks();
    void stackedAlertsDimOnlyOnce();
    void syncOverlayIsDrawn();
    void progressOverlayShowsTheEndingMark();
    void oneProgressBoxAtATime();
    void actionSheetTapOutsideCancels();
    void actionSheetChecksTheCurrentChoice();
    void textFieldAlertHoldsItsMaximumLength();
    void modalsHoldTheKeys_data();
    void modalsHoldTheKeys();
    void modalsHoldTheMouseAndBannersNoKeys();
    void imageChooserOpensWhileAskedAndAnswersOnce();
    void offlineToolbarSyncItem_data();
    void offlineToolbarSyncItem();
    void tableViewChoosesCellsByIdentifier();
};
