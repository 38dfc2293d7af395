#pragma once
// The maker's tab control: tabs with texts, data and bitmaps over a page frame; the
// dialog places the page's controls over the frame.
//
// Events: 2 the tab changed (old, new).
#include "platform/ui/KstCtrl.h"

class QTabBar;

class KstTabCtrl : public QWidget, public KstCtrl {
    Q_OBJECT
public:
    explicit KstTabCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    int AddTab(const QString& text, int data);
    // An index selects quietly; -1 - index selects and fires the change event.
    bool Select(int code);
    int Current() const;
    int Count() const;
    // The page area below the tabs, in client coordinates.
    QRect PageRect() const;
    QTabBar* Bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Left and Right turn to the neighbouring enabled tab, as a click does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    static const std::vector<Member<KstTabCtrl>>& Table();

    QTabBar* m_bar;
    int m_current = -1;
    bool m_quiet = false;
};
