#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A typed figure with a text before it (a currency) and one after it ("%"), either, both or neither shown, as a
// discount of an amount or of a percentage. Each keeps its room while hidden, so the field keeps its place and its
// width whichever shows.
class AffixedField : public QWidget {
public:
    // `edit`: a field made (and styled) beforehand, taken into the row; none: a new one.
    AffixedField(const QString& prefix, const QString& suffix, QWidget* parent = nullptr, QLineEdit* edit = nullptr);

    QLineEdit* edit() const { return _edit; }
    QLabel* prefixLabel() const { return _prefix; }
    QLabel* suffixLabel() const { return _suffix; }
    void setPrefix(const QString& text);
    void showAffixes(bool prefix, bool suffix);

private:
    QLabel* _prefix;
    QLineEdit* _edit;
    QLabel* _suffix;
};
