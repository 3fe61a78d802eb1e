/*
 * Paints list rows and quantity cells, builds small styled widgets and runs a message bar that
 * holds on to errors. The delegates keep no row data: addDocuments stores a row map and a selected
 * flag on each item, and the paint methods read them back through the same two roles. Clicks and
 * typed quantities leave through callbacks, so nothing here changes a quantity itself. In the
 * message bar, showMessage, the timer and the wait for the next key or mouse press work together
 * through _holdsError and _errorRead, and dismiss resets both.
 */
#include "presentation/documents/return_desk_widgets.h"

#include "core/number_text.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/figure_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace ReturnDesk {

AccountTile::AccountTile(std::function<QString(const QString&)> badgeColour, QColor accent, QColor selectedFill,
                         QObject* parent)
    : QStyledItemDelegate(parent), _badgeColour(std::move(badgeColour)), _accent(accent), _selectedFill(selectedFill)
{
}

// The badge is measured before the name, because its width decides how much room the name has. In
// a 200 pixel row r runs from 4 to 195; a 60 pixel badge then starts at 129, and the text gets 129
// - 4 - 46 = 79 pixels from 46 on, ending 4 pixels short of the badge.
void AccountTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariantMap account = index.data(rowRole).toMap();
    const QString kind = account.value(QStringLiteral("account_type")).toString();
    const QColor badge(_badgeColour(kind));
    const bool selected = index.data(selectedRole).toBool();
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(selected ? _accent : QColor("#e2e8f0"));
    painter->setBrush(selected ? _selectedFill : (option.state & QStyle::State_HasFocus ? QColor("#f1f5f9") : QColor(Qt::white)));
    painter->drawRoundedRect(r, 6, 6);
    // Kinds are matched by substring and without regard to case. BANK is tested first, so a kind
    // holding both words gets the bank icon, and one holding neither gets the person.
    const QString upper = kind.trimmed().toUpper();
    const char16_t glyph = upper.contains(QLatin1String("BANK")) ? Icons::accountBalance
                         : upper.contains(QLatin1String("CASH")) ? Icons::payments : Icons::person;
    painter->setFont(Icons::font(22));
    painter->setPen(selected ? _accent : badge);
    painter->drawText(QRect(r.left() + 8, r.top(), 28, r.height()), Qt::AlignCenter, Icons::text(glyph));
    // replace changes the string in place, so it works on a copy; kind itself keeps its
    // underscores.
    const QString badgeText = QString(kind).replace(QLatin1Char('_'), QLatin1Char(' '));
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.8);
    const int badgeWidth = QFontMetrics(small).horizontalAdvance(badgeText) + 12;
    const QRect badgeRect(r.right() - badgeWidth - 6, r.center().y() - 9, badgeWidth, 18);
    QFont bold = option.font;
    bold.setBold(true);
    const QRect text(r.left() + 42, r.top() + 4, badgeRect.left() - r.left() - 46, r.height() - 8);
    painter->setFont(bold);
    painter->setPen(selected ? _accent : QColor("#0f172a"));
    // The name takes the upper half of the text area and the code the lower. With the 52 pixel
    // size hint r is 48 high and the text area 40, so each gets 20.
    painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(account.value(QStringLiteral("name")).toString(), Qt::ElideRight, text.width()));
    painter->setFont(small);
    painter->setPen(QColor("#64748b"));
    painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Code: ") + account.value(QStringLiteral("code")).toString());
    painter->setPen(Qt::NoPen);
    painter->setBrush(badge.lighter(175));
    painter->drawRoundedRect(badgeRect, 9, 9);
    painter->setPen(badge.darker(130));
    painter->drawText(badgeRect, Qt::AlignCenter, badgeText);
    painter->restore();
}

DocumentCard::DocumentCard(std::function<QString(double)> money, QString noNumber, QObject* parent)
    : QStyledItemDelegate(parent), _money(std::move(money)), _noNumber(std::move(noNumber))
{
}

void DocumentCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariantMap document = index.data(rowRole).toMap();
    const bool selected = index.data(selectedRole).toBool();
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(selected ? QColor("#0f172a") : QColor("#e2e8f0"));
    painter->setBrush(selected ? QColor("#1e293b") : (option.state & QStyle::State_HasFocus ? QColor("#f1f5f9") : QColor(Qt::white)));
    painter->drawRoundedRect(r, 6, 6);
    const QRect text = r.adjusted(10, 4, -10, -4);
    QFont bold = option.font;
    bold.setBold(true);
    QFont mono = bold;
    mono.setFamily(QStringLiteral("monospace"));
    // The hint makes Qt fall back to a fixed-pitch font where no family called monospace is
    // installed.
    mono.setStyleHint(QFont::Monospace);
    const QVariant number = document.value(QStringLiteral("voucher_number"));
    painter->setFont(mono);
    painter->setPen(selected ? QColor(Qt::white) : QColor("#0f172a"));
    // A missing voucher_number reads as a null variant and gives the placeholder; an empty string
    // that is not null would be drawn as a blank.
    painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      number.isNull() ? _noNumber : number.toString());
    painter->setFont(bold);
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, _money(NumberText::lenient(document.value(QStringLiteral("total_amount")))));
    painter->setFont(option.font);
    painter->setPen(selected ? QColor("#cbd5e1") : QColor("#64748b"));
    // Keeps what stands before the first T, so an ISO date and time loses its time and a text
    // without a T is shown whole.
    painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Date: ") + document.value(QStringLiteral("voucher_date")).toString().section(QLatin1Char('T'), 0, 0));
    painter->restore();
}

QuantityCell::QuantityCell(std::function<void(int, bool)> step, QObject* parent, std::function<void(int, const QString&)> typed)
    : QStyledItemDelegate(parent), _step(std::move(step)), _typed(std::move(typed))
{
}

// The style first draws the cell with its text cleared, which keeps the view's background and
// selection but no number. The steppers and the centred quantity are then painted on top. The
// style comes from option.widget, so the delegate needs a view that sets it.
void QuantityCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    const bool enabled = index.data(selectedRole).toBool();
    const int third = option.rect.width() / 3;
    painter->save();
    painter->setFont(Icons::font(18));
    painter->setPen(enabled ? QColor("#0d9488") : QColor("#cbd5e1"));
    painter->drawText(QRect(option.rect.left(), option.rect.top(), third, option.rect.height()), Qt::AlignCenter,
                      Icons::text(Icons::remove));
    painter->drawText(QRect(option.rect.left() + 2 * third, option.rect.top(), third, option.rect.height()), Qt::AlignCenter,
                      Icons::text(0xe145)); // add
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(QColor("#0f172a"));
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// Uses the same thirds as paint, so the two must change together. In a cell 100 wide a third is
// 33: x from 0 to 32 steps down, 66 and above steps up, and 33 to 65 does nothing. Other events
// return false and stay with the view, which needs them for selecting and for opening the editor.
bool QuantityCell::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x() - option.rect.left();
    const int third = option.rect.width() / 3;
    if (x < third)
        _step(index.row(), false);
    else if (x >= 2 * third)
        _step(index.row(), true);
    return true;
}

// Returning null makes the view open no editor, so a cell without a typed callback, or with its
// steppers disabled, can't be typed into.
QWidget* QuantityCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!_typed || !index.data(selectedRole).toBool())
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignCenter);
    FigureField::mark(editor);
    return editor;
}

// Does not write to the model. The raw text goes to the callback, which decides whether to take
// it, so the cell shows a new quantity only once the owner updates the item.
void QuantityCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && _typed)
        _typed(index.row(), line->text());
}

QWidget* titleBar(const QString& title, QWidget* parent, std::function<void()> back)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setStyleSheet(QStringLiteral("#titleBar { background: #0f172a; } #titleBar QLabel { color: #e2e8f0; }"
                                      "#titleBar QPushButton { color: #e2e8f0; border: none; padding: 6px 10px; }"));
    auto* layout = new QHBoxLayout(bar);
    auto* button = new QPushButton(Icons::icon(Icons::arrowBack, QColor("#e2e8f0")), QStringLiteral("Dashboard"), bar);
    // Without a focus policy the button takes the keyboard neither by Tab nor by a click, so it
    // stays in the field being used.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, bar, std::move(back));
    layout->addWidget(button);
    // The label is rich text for the bold title, so the title is escaped; otherwise a < in it
    // would be read as markup.
    layout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>%1</b>").arg(title.toHtmlEscaped()), bar));
    layout->addStretch();
    return bar;
}

// Appends without clearing, so a further page is added by passing the number of rows already
// listed: with 50 listed and 100 read, from = 50 adds rows 50 to 99. Ids are compared as text,
// whatever type the row stores.
void addDocuments(QListWidget* list, const QList<QVariantMap>& rows, int from, const QString& selectedId)
{
    for (int i = from; i < rows.size(); ++i) {
        const QVariantMap& row = rows.at(i);
        auto* item = new QListWidgetItem(row.value(QStringLiteral("voucher_number")).toString(), list);
        item->setData(rowRole, row);
        // The empty check matters because a row without an id also reads as an empty string and
        // would otherwise be marked selected.
        item->setData(selectedRole, !selectedId.isEmpty() && row.value(QStringLiteral("id")).toString() == selectedId);
    }
}

void whenScrolledToEnd(QListWidget* list, std::function<void()> more)
{
    QScrollBar* bar = list->verticalScrollBar();
    // The value > 0 test keeps a list that is emptied or refilled from asking for a page: its bar
    // drops to 0 while its maximum may be 0 too. Rows that all fit never move the bar, so more is
    // not called for them.
    QObject::connect(bar, &QScrollBar::valueChanged, list, [bar, more = std::move(more)](int value) {
        if (value > 0 && value == bar->maximum())
            more();
    });
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    return label;
}

QWidget* box(const QString& title, QLabel* value, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    // QLabel derives from QFrame, so the frame rule would also draw a border around the caption
    // and the value; the second rule removes it.
    frame->setStyleSheet(QStringLiteral("QFrame { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"
                                        "QLabel { border: none; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(caption(title, frame));
    value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    // The layout makes the frame the parent of value, so the label is deleted with the box even
    // though the caller created it.
    layout->addWidget(value);
    return frame;
}

} // namespace ReturnDesk

namespace {

constexpr int kBarPadding = 10;

QString barStyle(const char* colour)
{
    return QStringLiteral("QLabel { color: white; font-weight: bold; background: %1; }").arg(QLatin1String(colour));
}

} // namespace

MessageBar::MessageBar(QWidget* parent, int milliseconds) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    setContentsMargins(kBarPadding, kBarPadding, kBarPadding, kBarPadding);
    // Applies the bold style now, so that the height is computed from the font the messages use.
    // With a line spacing of 18 it is 2 * 18 + 2 * 10 = 56.
    ensurePolished();
    // The room of every line it shows, kept whether a message shows or not; a long text does not widen the screen.
    setFixedHeight(keptLines * fontMetrics().lineSpacing() + 2 * kBarPadding);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    _timer->setInterval(milliseconds);
    // For an error the timer only notes that its reading time is over; the bar stays until the
    // next press. Anything else is hidden here.
    connect(_timer, &QTimer::timeout, this, [this] {
        if (_holdsError)
            _errorRead = true;
        else
            dismiss();
    });
}

QStringList MessageBar::shownLines() const
{
    return clampedLines(text(), font(), contentsRect().width(), keptLines);
}

// Has to run after each change of text or width. It measures with the same arguments as
// shownLines, so the tooltip appears exactly when the painted text is cut.
void MessageBar::fit()
{
    bool cut = false;
    clampedLines(text(), font(), contentsRect().width(), keptLines, &cut);
    setToolTip(cut ? text() : QString());
    update();
}

void MessageBar::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

// Paints the lines from shownLines instead of leaving the text to QLabel, which would not cut it
// after the kept lines.
void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignVCenter), shownLines().join(QLatin1Char('\n')));
}

void MessageBar::dismiss()
{
    _holdsError = false;
    _errorRead = false;
    hide();
}

// While an error shows, a new message is stacked and the error's colour stays, whatever the new
// type. With 4000 ms, error A at 0 and B at 3000 show as two lines that can be dismissed from 7000
// on; B again at 5000 adds no line but moves that to 9000.
void MessageBar::showMessage(ToastType type, const QString& text)
{
    if (_holdsError && !isHidden()) {
        // The error shown is not seen yet: the new message goes under it (once), and both stay as long as the error does.
        if (!this->text().split(QLatin1Char('\n')).contains(text))
            setText(this->text() + QLatin1Char('\n') + text);
        fit();
        // The error's time may already be over; without this reset the next press would hide the
        // added message before it could be read.
        _errorRead = false;
        _timer->start();
        return;
    }
    const char* colour = type == ToastType::error ? "#dc2626" : type == ToastType::warning ? "#d97706" : "#0d9488";
    setText(text);
    setStyleSheet(barStyle(colour));
    fit();
    show();
    _errorRead = false;
    _timer->start();
    // Still true here only if the bar was hidden other than by dismiss. The wait begun for that
    // earlier error has then not ended, so a second one is not started.
    const bool watching = _holdsError;
    _holdsError = type == ToastType::error;
    if (_holdsError && !watching) {
        // The pointer turns null when the bar is destroyed, so a press that comes after its screen
        // has closed does nothing.
        QPointer<MessageBar> self(this);
        atNextAction(this, [self] { return self && self->_errorRead; }, [self] {
            if (self)
                self->dismiss();
        });
    }
}

// Hiding leaves the text in the label, hence the check. isHidden is about the bar itself, so a
// message on a page that is merely covered is still returned.
QString MessageBar::shownText() const
{
    return isHidden() ? QString() : text();
}
