#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Parts the GST and VAT compliance desks share.
namespace TaxDeskParts {

// The period bar: a calendar icon, the period text, an optional badge after it, and "CHANGE RANGE" at the right.
QWidget* periodBar(QWidget* parent, QLabel*& periodText, QLabel** badge, const std::function<void()>& change);
// The italic note a tab shows when there is nothing to list.
QLabel* emptyNote(const QString& text, QWidget* parent);
// The listing panel: the title with the print (slate) and export (green) buttons at the right, above a ruled table
// whose columns share its width in the given proportions (the first four hold text, the rest amounts).
QWidget* listingPanel(QWidget* parent, const QString& title, const QString& printCaption, const QString& exportCaption,
                      QAbstractItemModel* model, const QList<double>& shares, QPushButton*& print, QPushButton*& excel);
// A ruled table alone, as the listing panel holds it.
QWidget* listingTable(QWidget* parent, QAbstractItemModel* model, const QList<double>& shares);
// A print button (slate) as the listing panel's.
QPushButton* printButton(const QString& caption, QWidget* parent);
// A white box under a coloured title band; `layout` receives the box's layout, to which content goes below the band.
QWidget* titledBlock(QWidget* parent, const QString& title, const QColor& titleColour, QVBoxLayout*& layout);
// A titled box of labelled amounts (one line per label); `amounts` receives the value labels in order.
QWidget* summaryBlock(QWidget* parent, const QString& title, const QColor& titleColour, const QStringList& labels,
                      const QColor& amountColour, QList<QLabel*>& amounts);
// A panel that scrolls its content.
QWidget* scrolling(QWidget* content, QWidget* parent);

} // namespace TaxDeskParts
