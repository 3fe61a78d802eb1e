/*
 * Builds a company's card and switches its look between normal, hovered and refused. The
 * constructor creates every part at once, including the refusal line and the warning mark, which
 * stay hidden until setRefusal() swaps them with the last visit and its icon. Pointer events go
 * through setHovered(), which updates the border and the shadow together. Opening and the menu are
 * only signalled, so the card's user acts on them.
 */
#include "presentation/widgets/icons.h"
#include "presentation/widgets/company_card.h"
#include "presentation/widgets/elided_label.h"

#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A round blue avatar with the company's initial.
QPixmap avatar(const QString& name)
{
    constexpr int size = 44;
    // The pixmap has 88 by 88 real pixels at ratio 2, so the painting below works in 44 by 44
    // units and stays sharp on dense screens.
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xED, 0xFB));
    p.drawEllipse(QRectF(0, 0, size, size));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(0x1E, 0x5A, 0xA8));
    // A blank name gives "?", and " acme" gives "A".
    const QString initial = name.trimmed().isEmpty() ? QStringLiteral("?") : name.trimmed().left(1).toUpper();
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initial);
    return pixmap;
}

} // namespace

// Most parts are made without a parent; they become children of the card when their rows join the
// column layout at the end.
CompanyCard::CompanyCard(const CompanyInfo& company, QWidget* parent)
    : QFrame(parent), _company(company), _name(new ElidedLabel(company.companyName, nullptr, 2)), _star(new QLabel(Icons::text(Icons::star))),
      _lastVisited(new ElidedLabel(QStringLiteral("Last Visited : ") + company.lastOpenedText())),
      _refusal(new ElidedLabel), _history(new QLabel), _warning(new QLabel(Icons::text(Icons::warning))),
      _open(new QPushButton(QStringLiteral("Open"))), _shadow(new QGraphicsDropShadowEffect(this))
{
    setObjectName(QStringLiteral("companyCard"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The border rules name the card's object name, so child frames do not inherit the border. The
    // hovered rule matches the dynamic property that setHovered() writes.
    setStyleSheet(QStringLiteral(
        "#companyCard { background: white; border: 1px solid #dde1e7; border-radius: 12px; }"
        "#companyCard[hovered=\"true\"] { border: 2px solid #1e88e5; }"
        "#companyCard QLabel { border: none; background: transparent; }"));
    _shadow->setBlurRadius(10);
    _shadow->setOffset(0, 2);
    _shadow->setColor(QColor(0, 0, 0, 40));
    // The card takes ownership of the effect, and _shadow stays as a plain pointer for the
    // animation.
    setGraphicsEffect(_shadow);

    auto* picture = new QLabel;
    picture->setPixmap(avatar(company.companyName));
    _name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2937;"));
    _star->setStyleSheet(QStringLiteral("color: #f5b400; ") + Icons::style(20));
    _star->setToolTip(QStringLiteral("Default Company"));
    _star->setVisible(company.isDefault);
    // Inside a dialog, Enter would otherwise be able to press a card's button.
    _open->setAutoDefault(false);
    _open->setCursor(Qt::PointingHandCursor);
    connect(_open, &QPushButton::clicked, this, &CompanyCard::openRequested);

    // The name has the card's width beside the avatar, over two lines; "Open" sits at the foot, by the last visit.
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(_name, 1, Qt::AlignTop);
    top->addWidget(_star, 0, Qt::AlignTop);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #eceff3; border: none;"));
    _history->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(14, 14));
    _lastVisited->setStyleSheet(QStringLiteral("color: #6b7280;"));
    _refusal->setObjectName(QStringLiteral("companyRefusal"));
    _refusal->setStyleSheet(QStringLiteral("color: #c62828;"));
    _refusal->hide();
    _warning->setStyleSheet(QStringLiteral("color: #c62828; ") + Icons::style(16));
    _warning->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(_history);
    bottom->addWidget(_warning);
    // This line and the refusal share the stretch, but one of them is hidden at a time, so the one
    // shown gets the free width.
    bottom->addWidget(_lastVisited, 1);
    bottom->addWidget(_refusal, 1);
    bottom->addWidget(_open);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addLayout(top);
    // The stretch takes the spare height, which keeps the divider and the last row at the foot of
    // a taller card.
    column->addStretch();
    column->addWidget(divider);
    column->addLayout(bottom);
}

// isHidden() reports whether the star itself was hidden, so the answer holds even before the card
// is on screen, when isVisible() would be false.
bool CompanyCard::showsDefaultStar() const
{
    return !_star->isHidden();
}

QString CompanyCard::lastVisitedText() const
{
    return _lastVisited->fullText();
}

// The two sets of widgets change places within the same row, so the card keeps its layout. A
// summary "wrong version" reads "Refused: wrong version". Calling it again replaces the texts;
// nothing in this class turns a refused card back.
void CompanyCard::setRefusal(const QString& summary, const QString& reason)
{
    _refusal->setFullText(QStringLiteral("Refused: ") + summary);
    _refusal->show();
    _warning->show();
    _lastVisited->hide();
    _history->hide();
    // The line is short; the whole reason shows wherever the pointer rests on the card.
    setToolTip(reason);
}

QString CompanyCard::refusal() const
{
    return _refusal->fullText();
}

// The position is passed on in screen coordinates, ready for opening a popup there.
void CompanyCard::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
}

void CompanyCard::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void CompanyCard::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovered(false);
}

void CompanyCard::setHovered(bool hovered)
{
    _hovered = hovered;
    // A style sheet does not follow a changed property by itself. Unpolishing and polishing again
    // makes the style match its rules anew; without that the border would keep its old colour.
    setProperty("hovered", hovered);
    style()->unpolish(this);
    style()->polish(this);
    // No start value is given, so the animation begins at the current blur. If the pointer leaves
    // while the radius has grown to 17, it shrinks from 17 to 10 without a jump. Each animation
    // deletes itself when it stops.
    auto* grow = new QPropertyAnimation(_shadow, "blurRadius", this);
    grow->setDuration(180);
    grow->setEndValue(hovered ? 24.0 : 10.0);
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

// Reads the label's text as it stands, unlike lastVisitedText() and refusal(), which ask for the
// full text.
QString CompanyCard::shownName() const
{
    return _name->text();
}

QString CompanyCard::nameToolTip() const
{
    return _name->toolTip();
}
