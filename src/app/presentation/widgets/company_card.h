#pragma once

#include "model/company_info_model.h"

#include <QFrame>

class ElidedLabel;
class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;

// The card of one company in the company manager: avatar, name, "Open", the default star and the last visit (or why
// the company is refused).
// Its border turns blue while the pointer is over it; a right-click (or the menu key) asks for the company menu.
class CompanyCard : public QFrame {
    Q_OBJECT
public:
    explicit CompanyCard(const CompanyInfo& company, QWidget* parent = nullptr);
    const CompanyInfo& company() const { return _company; }
    QPushButton* openButton() const { return _open; }
    // The star shown for the default company only.
    bool showsDefaultStar() const;
    QString lastVisitedText() const;
    // Marks the company as refused (its file will not be opened): "Refused: <summary>" in red in place of the last
    // visit, the whole reason the card's tooltip.
    void setRefusal(const QString& summary, const QString& reason);
    // The refusal line ("" for a company that is not refused).
    QString refusal() const;
    // The name as shown (over two lines, cut with "…" only when it does not fit) and its tooltip (the whole name when
    // cut).
    QString shownName() const;
    QString nameToolTip() const;
    bool hovered() const { return _hovered; }

signals:
    void openRequested();
    void menuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    CompanyInfo _company;
    bool _hovered = false;
    ElidedLabel* _name;
    QLabel* _star;
    ElidedLabel* _lastVisited;
    ElidedLabel* _refusal;
    QLabel* _history;
    QLabel* _warning;
    QPushButton* _open;
    QGraphicsDropShadowEffect* _shadow;
};
