#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Fires a timer's timeout now, as if its interval had elapsed (tests never wait for timers).
inline void fireTimer(QTimer* timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}

// A shown text as a person reads it: the word joiners and break points that keep a voucher number whole dropped, and
// the blank that keeps a currency on its figure's line read as a blank.
inline QString readText(QString shown)
{
    shown.remove(QChar(0x2060)).remove(QChar(0x200B));
    return shown.replace(QChar(0x00A0), QLatin1Char(' '));
}

// Runs `action` while the question it may ask (a message box) is answered by the key Enter, or by a click on the
// button captioned `press`; returns the question's text as read, empty when nothing was asked. `over`, when given,
// receives the widget the question was asked over (its parent).
inline QString answering(const std::function<void()>& action, const QString& press = QString(), QPointer<QWidget>* over = nullptr)
{
    auto text = std::make_shared<QString>();
    QTimer::singleShot(0, [text, press, over] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *text = readText(box->text());
        if (over)
            *over = box->parentWidget();
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == press)
                button->click();
    });
    action();
    QCoreApplication::processEvents(); // the answer's timer goes whether or not a question came
    return *text;
}

// A shown main window for widget tests (toasts and desktop windows place themselves over it).
struct ShownWindow {
    QWidget window;
    ShownWindow()
    {
        window.resize(1200, 800);
        window.show();
    }
};

// The widgets under `root` at which Tab stops, in Tab order.
inline QList<QWidget*> tabStops(QWidget* root)
{
    QList<QWidget*> stops;
    QWidget* w = root->nextInFocusChain();
    for (int guard = 0; w != root && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled()
            && w->isVisibleTo(root) && !w->focusProxy())
            stops << w;
    }
    return stops;
}

// Checks that Tab goes through the fields under `root` (shown and laid out) as one reads them on screen:
// row by row from the top, left to right within a row. The stops in `apart` are left out (the caller checks where
// they come).
inline void expectTabOrderFollowsScreen(QWidget* root, const QList<QWidget*>& apart = {})
{
    const auto describe = [root](QWidget* w) {
        QString text = w->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            text += QLatin1Char(' ') + edit->placeholderText();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text += QLatin1Char(' ') + button->text();
        const QPoint at = w->mapTo(root, QPoint(0, 0));
        return QStringLiteral("%1 \"%2\" at (%3, %4)").arg(w->metaObject()->className(), text.trimmed()).arg(at.x()).arg(at.y()).toStdString();
    };
    QList<QWidget*> stops = tabStops(root);
    for (QWidget* w : apart)
        stops.removeAll(w);
    ASSERT_GE(stops.size(), 2);
    for (int i = 1; i < stops.size(); ++i) {
        const QRect before(stops.at(i - 1)->mapTo(root, QPoint(0, 0)), stops.at(i - 1)->size());
        const QRect after(stops.at(i)->mapTo(root, QPoint(0, 0)), stops.at(i)->size());
        const bool sameRow = after.top() < before.bottom() && before.top() < after.bottom();
        EXPECT_TRUE(sameRow ? after.left() > before.left() : after.top() > before.top())
            << describe(stops.at(i - 1)) << " is followed by " << describe(stops.at(i));
    }
}
