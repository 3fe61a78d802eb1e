/*
 * Functions that each build one styled, laid-out piece of a report desk under the given parent and
 * return its outermost widget. Labels, buttons and layouts that the desk fills or connects later
 * come back through reference or pointer parameters, still without text or handlers where that is
 * the desk's job. The larger pieces are made from the smaller ones: listingPanel uses actionButton
 * and listingTable, and summaryBlock uses titledBlock, so a style changed in an inner function
 * shows in both. Nothing is remembered between calls.
 */
#include "presentation/reports/tax_desk_parts.h"
#include "presentation/framework/key_focus.h"

#include "presentation/reports/statement_lines_model.h"
#include "presentation/widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace TaxDeskParts {
namespace {

const QColor kDark(0x0f, 0x17, 0x2a);

// White icon and caption on a solid background. The colour goes into the style sheet as text:
// QColor(0x47, 0x55, 0x69) becomes "#475569", and an alpha value would be lost.
QPushButton* actionButton(char16_t icon, const QString& caption, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(Icons::icon(icon, Qt::white), caption, parent);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; padding: 7px 14px; "
                                         "border-radius: 4px; } QPushButton:focus { outline: 2px solid #f59e0b; }")
                              .arg(colour.name()));
    return button;
}

} // namespace

// Both labels come back without text, for the caller to fill. Passing null for `badge` leaves the
// badge out along with its spacing.
QWidget* periodBar(QWidget* parent, QLabel*& periodText, QLabel** badge, const std::function<void()>& change)
{
    auto* bar = new QFrame(parent);
    // The style sheet selects by this name, so the border and background stay on the frame. A
    // plain QFrame selector would also match the labels inside, since QLabel is a QFrame.
    bar->setObjectName(QStringLiteral("periodBar"));
    bar->setStyleSheet(QStringLiteral("#periodBar { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QHBoxLayout(bar);
    auto* calendar = new QLabel(bar);
    calendar->setPixmap(Icons::icon(Icons::dateRange, kDark).pixmap(20, 20));
    periodText = new QLabel(bar);
    periodText->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    layout->addWidget(calendar);
    layout->addWidget(periodText);
    if (badge) {
        *badge = new QLabel(bar);
        (*badge)->setStyleSheet(QStringLiteral("background: #e0f2fe; color: #075985; font-weight: bold; font-size: 11px; "
                                               "padding: 2px 8px; border-radius: 8px;"));
        layout->addSpacing(8);
        layout->addWidget(*badge);
    }
    auto* button = new QPushButton(Icons::icon(Icons::dateRange, kDark), QStringLiteral("CHANGE RANGE"), bar);
    KeyFocus::entry(button); // the period is what the desk starts from
    button->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; border: 1px solid #0f172a; border-radius: 4px; "
                                         "padding: 6px 12px; background: white; } QPushButton:focus { outline: 2px solid #f59e0b; }"));
    layout->addStretch();
    layout->addWidget(button);
    // The bar is the connection's context, so `change` is no longer called once the bar is
    // destroyed. Whatever it captures must live as long as the bar, and an empty function would
    // throw on the click.
    QObject::connect(button, &QPushButton::clicked, bar, change);
    return bar;
}

QLabel* emptyNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #64748b; font-style: italic;"));
    return note;
}

// Both buttons are returned unconnected through `print` and `excel`; the caller decides what they
// do.
QWidget* listingPanel(QWidget* parent, const QString& title, const QString& printCaption, const QString& exportCaption,
                      QAbstractItemModel* model, const QList<double>& shares, QPushButton*& print, QPushButton*& excel)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QHBoxLayout;
    auto* caption = new QLabel(title, panel);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    print = actionButton(Icons::print, printCaption, QColor(0x47, 0x55, 0x69), panel);
    excel = actionButton(Icons::tableChart, exportCaption, QColor(0x15, 0x80, 0x3d), panel);
    heading->addWidget(caption);
    heading->addStretch();
    heading->addWidget(print);
    heading->addWidget(excel);
    layout->addLayout(heading);
    // Stretch 1 gives the table all the spare height, and the heading row keeps its own.
    layout->addWidget(listingTable(panel, model, shares), 1);
    return panel;
}

QWidget* listingTable(QWidget* parent, QAbstractItemModel* model, const QList<double>& shares)
{
    auto* view = new StatementTableView(model, shares, parent);
    view->setShowGrid(true);
    // Digits of equal width keep the amounts of a column aligned.
    view->setStyleSheet(QStringLiteral("QTableView { font-family: monospace; }"));
    view->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; color: #0f172a; "
                                                           "background: #e2e8f0; border: 1px solid #cbd5e1; padding: 6px; }"));
    return view;
}

// The slate colour is written here and again in listingPanel, so change both together.
QPushButton* printButton(const QString& caption, QWidget* parent)
{
    return actionButton(Icons::print, caption, QColor(0x47, 0x55, 0x69), parent);
}

QWidget* titledBlock(QWidget* parent, const QString& title, const QColor& titleColour, QVBoxLayout*& layout)
{
    auto* block = new QFrame(parent);
    block->setObjectName(QStringLiteral("taxBlock"));
    block->setStyleSheet(QStringLiteral("#taxBlock { background: white; border: 1px solid #cbd5e1; border-radius: 6px; }"));
    layout = new QVBoxLayout(block);
    // No margin at the sides or top, so the title band reaches the box's edges. Content added
    // below has to bring its own side margins, as the lines of summaryBlock do.
    layout->setContentsMargins(0, 0, 0, 8);
    auto* caption = new QLabel(title, block);
    // The band rounds its top corners by the same 6px as the box; square ones would stick out over
    // the box's border.
    caption->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 8px 12px; "
                                          "border-top-left-radius: 6px; border-top-right-radius: 6px;")
                               .arg(titleColour.name()));
    layout->addWidget(caption);
    return block;
}

// Amounts are appended and the list is not cleared first: amounts[i] belongs to labels[i] only if
// the list was empty on entry. With two labels and an empty list, indexes 0 and 1 are filled.
QWidget* summaryBlock(QWidget* parent, const QString& title, const QColor& titleColour, const QStringList& labels,
                      const QColor& amountColour, QList<QLabel*>& amounts)
{
    QVBoxLayout* layout = nullptr;
    QWidget* block = titledBlock(parent, title, titleColour, layout);
    for (const QString& text : labels) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(12, 4, 12, 4);
        auto* amount = new QLabel(block);
        amount->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; font-size: 14px; color: %1;").arg(amountColour.name()));
        line->addWidget(new QLabel(text, block));
        line->addStretch();
        line->addWidget(amount);
        layout->addLayout(line);
        amounts << amount;
    }
    return block;
}

QWidget* scrolling(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // Lets the content follow the width of the visible area; otherwise it would keep its own size
    // inside it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the content here, whatever parent it had before.
    scroll->setWidget(content);
    return scroll;
}

} // namespace TaxDeskParts
