#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The view tags of the order screen's cell prototypes: the table model fills the views by them,
// the controller tells the touched views apart by them and the view (OrderDetailView.qml, as
// OrderViewTag.Name) draws them. The numbers are those of the screen's interface description.
// Tags below zero name views without a tag of their own (the cell's standard labels, its colours).
namespace OrderViewTag {
Q_NAMESPACE
QML_ELEMENT

enum Tag : int {
    // The field that is never shown: it takes the selected line's keys.
    HiddenTextField = 0,

    // The header card: captions over their values.
    Reference = 1,
    DateCreated = 2,
    DateReleased = 3,
    DateShipped = 4,
    Status = 5,
    HeaderFirstNote = 6,
    HeaderSecondNote = 7,
    DetailCaption = 8, // "Tracking #:" or "Reason:"
    DetailValue = 9,   // the hold reason
    TrackingButton = 11,
    ReferenceCaption = 101,
    StatusCaption = 102,
    DateCreatedCaption = 111,
    DateReleasedCaption = 112,
    DateShippedCaption = 113,

    // The ship-to card and the lines.
    ShipToName = 1,
    ShipToView = 2,
    ShipToControl = 22,
    AddProductTitle = 1,
    AddProductControl = 2,

    InstructionsField = 1002,

    // The carrier row.
    CarrierLabel = 33,
    EstimateLabel = 333,
    EstimateCaptionLabel = 334,
    GroundButton = 231,
    AirButton = 232,

    // The shipping notification and its targets (fields 702 to 704).
    NotificationLabel = 400,
    NotificationToggle = 401,
    TargetTagBase = 700,
    FirstTargetField = 702,

    // The repeat row.
    RepeatLabel = 600,
    IntervalButton = 601,
    HorizonLabel = 602,
    HorizonButton = 604,
    MonthsLabel = 605,

    // The signature request.
    RequestLabel = 500,
    RequestToggle = 501,
    EmailCheck = 502,
    EmailField = 503,
    SmsCheck = 504,
    SmsField = 505,
    FaxCheck = 506,
    FaxField = 507,
    RequestCancel = 562,
    RequestAccept = 563,

    // The signature pad and its method buttons.
    PadArea = 322,
    ClearButton = 552,
    AcceptButton = 553,
    SignedLabel = 554,
    PromptLabel = 555,
    PadButton = 771,
    CameraButton = 772,
    LibraryButton = 773,

    // Views without a tag of their own, addressed by these keys in a row's values.
    TextLabel = -1,           // the cell's standard text label
    DetailLabel = -2,         // the cell's standard detail label
    TextColour = -10,         // QColor of the name and quantity labels (a line's LineLook; the add row's gray)
    Background = -11,         // QColor of the cell's background (absent: the prototype's)
    HighlightedText = -12,    // QColor of the highlighted name text
    SelectionHighlight = -20, // bool: the row shows a selection highlight (absent: it does)
    TakesTouches = -21,       // bool: the cell takes touches (absent: it does)
    Placeholder = -30,        // the instructions field's placeholder
    ReadOnlyText = -31,       // the repeat row's centred text in "VIEW"
    ReadOnlyTextColour = -32,
    LeftIcon = -33,          // image name of a field's left icon
    TrackingKey = -34,       // the tracking text kept with the tracking button
    FieldTag = -35,          // int: the view tag of a target row's text field (row + 700)
    AddNewTargetLabel = -36, // the add-target row's `addNewTargetLabel`
    SignatureImage = -37,    // QImage: a stored photo signature, shown in place of the pad
    AddTargetButton = -42,   // the add-target row's button
};
Q_ENUM_NS(Tag)

} // namespace OrderViewTag
