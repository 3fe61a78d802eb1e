/*
 * Shows a refusal under a field and takes it away once the person edits that field.
 */
#include "presentation/widgets/field_message.h"

#include <QLineEdit>
#include <QVBoxLayout>

FieldMessage::FieldMessage(QWidget* parent, int lines) : ElidedLabel(QString(), parent, lines)
{
    setStyleSheet(QStringLiteral("color: #dc2626; font-size: 11px;"));
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

void FieldMessage::showMessage(const QString& message)
{
    setFullText(message);
    setVisible(!message.isEmpty());
}

void FieldMessage::clearsWhenEdited(QLineEdit* field)
{
    // textEdited comes from the person's typing, not from setText(), so a value set by code leaves
    // the message standing.
    connect(field, &QLineEdit::textEdited, this, [this] { showMessage(QString()); });
}

QWidget* FieldMessage::inRow()
{
    // The holder takes this widget's parent before addWidget() moves the widget into the holder.
    auto* holder = new QWidget(parentWidget());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    return holder;
}

QString FieldMessage::fieldFrame(bool refused)
{
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 4px 6px; background: white; }")
        .arg(refused ? QStringLiteral("#dc2626") : QStringLiteral("#cbd5e1"));
}
