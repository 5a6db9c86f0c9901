#pragma once

#include <QColor>
#include <QString>
#include <QTabBar>

#include <vector>

namespace platform::ui {

// A strip of tabs as the designed windows drive it: an active tab, a count of tabs, an addressed
// tab whose caption is read and set, and a back and text colour per tab. It reports when it
// receives the focus, when a tab becomes the active one (also when set in code), each key released
// on it (its key code and shift state, see KeyCodes.h) and each click on a tab. The arrow keys
// step the active tab as they go down; space and Return change nothing themselves.
class TabStrip : public QTabBar {
    Q_OBJECT

public:
    explicit TabStrip(QWidget* parent = nullptr);

    int active() const { return currentIndex(); }
    void setActive(int tab);

    // Tabs added at the end have empty captions; removing keeps the first ones.
    void setCount(int tabs);

    int addressedTab() const { return addressed_; }
    void setAddressedTab(int tab) { addressed_ = tab; }
    // The caption of the addressed tab; empty outside the strip, and a set does nothing there.
    QString caption() const { return tabText(addressed_); }
    void setCaption(const QString& caption) { setTabText(addressed_, caption); }

    // An invalid colour leaves the style's own: its tab face, its text colour.
    void setTabColours(int tab, const QColor& back, const QColor& text);
    QColor tabBackColour(int tab) const;
    QColor tabTextColour(int tab) const { return QTabBar::tabTextColor(tab); }

signals:
    void focusReceived();
    void becameActive(int tab);
    void keyReleased(int keyCode, int shift);
    void clicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    int addressed_ = 0;
    std::vector<QColor> backs_;
};

} // namespace platform::ui
