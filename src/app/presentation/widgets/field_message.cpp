#include "presentation/widgets/field_message.h"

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

QWidget* FieldMessage::inRow()
{
    auto* holder = new QWidget(parentWidget());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    return holder;
}
