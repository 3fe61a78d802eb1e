#pragma once

#include "presentation/widgets/elided_label.h"

class QLineEdit;

// The line under a field that says why its value was refused. Its room is kept whether a message shows or not, so
// the fields around it never move when a message comes or goes; a message longer than its lines is cut, whole in
// its tooltip.
class FieldMessage : public ElidedLabel {
public:
    explicit FieldMessage(QWidget* parent = nullptr, int lines = 1);
    // Shows the message; an empty one hides the line and keeps its room.
    void showMessage(const QString& message);
    // The message goes as soon as `field` is edited: the value it was about is no longer there.
    void clearsWhenEdited(QLineEdit* field);
    // The message in a holder of its own, for a form row: a form layout drops a hidden row, room and all, where the
    // holder stays and keeps it.
    QWidget* inRow();
    // The style sheet of a typed field whose refusal this line tells: a frame red while the value is refused, of the
    // same width and padding either way, so that nothing moves when the refusal comes or goes.
    static QString fieldFrame(bool refused);
};
