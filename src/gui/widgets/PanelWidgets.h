#pragma once
// Small widgets of the main window: a clickable label, a picture button that swaps to
// its roll-over picture under the mouse, and the ten-panel status bar.

#include <array>
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace vd {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class RollOverPicture : public QAbstractButton {
    Q_OBJECT
public:
    explicit RollOverPicture(QWidget* parent = nullptr);
    // Missing files leave a drawn stand-in, so the control stays usable without pictures.
    // Each file is read when it is first drawn: most of these pictures are hidden or never
    // hovered, and reading them all would delay the first paint of the window.
    void loadPictures(const QString& picture, const QString& overPicture);
    // Shown by the stand-in: which way the device is turned.
    void setFallbackTurn(int quarterTurns) { turn_ = quarterTurns; }
    bool hasPicture() const { return !picture().isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    const QPixmap& picture() const;
    const QPixmap& over() const;
    QString picturePath_, overPath_;
    mutable QPixmap picture_, over_;
    mutable bool pictureRead_ = true, overRead_ = true;
    bool hovered_ = false;
    int turn_ = 0;
};

class StatusPanels : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);
    void setPanel(int index, const QString& text, int width);
    QString panelText(int index) const;
    int panelWidth(int index) const;

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    std::array<QLabel*, 10> panels_{};
    std::array<int, 10> widths_{};
};

} // namespace vd
