#pragma once

#include <QLabel>

class QFont;

// Plain text that takes the room it is given: it wraps at word boundaries over at most `lines` lines and is cut
// with an ellipsis at the end of the last one only when it does not fit, and then has the whole text as its
// tooltip. It asks for its full width on one line but accepts less; its height is always that of `lines` lines, so
// nothing around it moves when its text changes.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr, int lines = 1);
    QString fullText() const { return _full; }
    void setFullText(const QString& text);
    // True when the text shown is cut.
    bool isCut() const { return !toolTip().isEmpty(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString _full;
    int _lines;
};

// `text` laid out in `font` at `width` pixels: wrapped at word boundaries (anywhere inside a word longer than a
// line; never inside a voucher number or between a currency and its figure, as messages keep them) over at most
// `lines` lines, the last of them cut with an ellipsis when more text follows. `cut` tells
// whether anything was left out.
QStringList clampedLines(const QString& text, const QFont& font, int width, int lines, bool* cut = nullptr);
