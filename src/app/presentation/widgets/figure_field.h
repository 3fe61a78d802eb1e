#pragma once

class QLineEdit;
class QWidget;

// A field a figure is typed in: an amount, a rate, a quantity, a percentage, a stock. It takes what is typed in place
// of the figure it shows, never beside it: entered by Tab, by a pick that hands it the keyboard or by a click, it
// selects its whole text; clicked while it has the keyboard and still shows the figure it was given ("0.00", a stored
// figure the person has not edited), it selects it again. Once the person has typed in it, a click places the caret.
namespace FigureField {

// Makes `field` a figure field (with a keyboard hint for figures); a field made one already is left as it is.
void mark(QLineEdit* field);
bool isFigure(const QWidget* widget);

} // namespace FigureField
