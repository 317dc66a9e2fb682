import QtQuick
import Pillbay.Ui

// A text field of the order screen: every change is put to the screen's key filter first, which
// accepts it, refuses it (the field keeps its text) or puts a text of its own in place.
TouchTextField {
    id: field

    required property var controller
    required property int tag
    // The text the row shows; the field takes it whenever the row is drawn again.
    property string shownText: ""
    property string leftIcon: ""
    property string lastText: ""

    objectName: "field_" + tag
    text: shownText
    leftPadding: leftIcon.length > 0 ? 30 : 8
    onShownTextChanged: {
        text = shownText;
        lastText = shownText;
    }
    Component.onCompleted: lastText = text

    onTextEdited: {
        const before = lastText;
        const after = text;
        // The change as a range of the old text and its replacement.
        let start = 0;
        while (start < before.length && start < after.length && before[start] === after[start])
            ++start;
        let endBefore = before.length;
        let endAfter = after.length;
        while (endBefore > start && endAfter > start && before[endBefore - 1] === after[endAfter - 1]) {
            --endBefore;
            --endAfter;
        }
        const answer = controller.textField_shouldChangeCharactersInRange_replacementString(tag, before, start, endBefore - start, after.substring(start, endAfter));
        const kept = answer.text;
        if (text !== kept) {
            text = kept;
            cursorPosition = Math.min(start + (answer.accept ? endAfter - start : 0), kept.length);
        }
        lastText = kept;
    }
    onEditingFinished: controller.textFieldDidEndEditing(tag, text)

    Image {
        visible: field.leftIcon.length > 0
        x: 5
        y: 5 + (field.height - 30) / 2
        width: 20
        height: 20
        source: Theme.image(field.leftIcon)
    }
}
