/*
 * Lays out a right-aligned edit between two labels in one row. Both labels start hidden, so
 * nothing but the edit shows until showAffixes() is called.
 */
#include "presentation/widgets/affixed_field.h"
#include "presentation/widgets/figure_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

AffixedField::AffixedField(const QString& prefix, const QString& suffix, QWidget* parent, QLineEdit* edit)
    : QWidget(parent), _prefix(new QLabel(prefix, this)), _edit(edit ? edit : new QLineEdit(this)), _suffix(new QLabel(suffix, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QLabel* affix : {_prefix, _suffix}) {
        QSizePolicy policy = affix->sizePolicy();
        // Hidden widgets normally give up their room in a layout; this keeps it reserved, so the
        // edit does not shift or resize when an affix is switched.
        policy.setRetainSizeWhenHidden(true);
        affix->setSizePolicy(policy);
        affix->hide();
    }
    _edit->setAlignment(Qt::AlignRight);
    FigureField::mark(_edit);
    layout->addWidget(_prefix);
    layout->addWidget(_edit, 1);
    layout->addWidget(_suffix);
    setFocusProxy(_edit);
}

void AffixedField::setPrefix(const QString& text)
{
    _prefix->setText(text);
}

void AffixedField::showAffixes(bool prefix, bool suffix)
{
    _prefix->setVisible(prefix);
    _suffix->setVisible(suffix);
}
