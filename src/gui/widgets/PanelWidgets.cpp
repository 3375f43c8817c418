/*
 * Turns mouse and layout events into signals, repaints and geometry for three independent widgets.
 * The picture button's events set a flag and ask for a repaint, and painting then picks the
 * picture and reads its file if needed. The status bar keeps a label and a wanted width for each
 * panel, and relayout() places them all again after a change of text, size or layout direction.
 */
#include "gui/widgets/PanelWidgets.h"

#include "gui/widgets/MirrorPass.h"

#include <QMouseEvent>
#include <QPainter>

namespace vd {

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    // A release after dragging off the label does not count as a click. Any mouse button does,
    // since the button is not checked.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends a release before and after this event, so a double click also emits clicked()
    // twice.
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

RollOverPicture::RollOverPicture(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void RollOverPicture::loadPictures(const QString& picture, const QString& overPicture) {
    picturePath_ = picture;
    overPath_ = overPicture;
    picture_ = over_ = QPixmap();
    pictureRead_ = overRead_ = false;
    update();
}

const QPixmap& RollOverPicture::picture() const {
    // The flag, not a null pixmap, tells that the file was tried, so a missing file is looked for
    // once and not at each paint.
    if (!pictureRead_) {
        picture_ = QPixmap(picturePath_);
        pictureRead_ = true;
    }
    return picture_;
}

const QPixmap& RollOverPicture::over() const {
    if (!overRead_) {
        over_ = QPixmap(overPath_);
        overRead_ = true;
    }
    return over_;
}

void RollOverPicture::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RollOverPicture::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void RollOverPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The hover test comes first, so the roll-over file is not read before the mouse first enters;
    // if it is missing, the normal picture stays.
    const QPixmap& shown = hovered_ && !over().isNull() ? over() : picture();
    if (!shown.isNull()) {
        // A 100x50 picture in a 60x60 button becomes 60x30 and is drawn 15 pixels down.
        const QPixmap scaled = shown.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
        return;
    }
    // Stand-in: a handheld with its screen, turned as the orientation says.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(90.0 * turn_);
    const QRectF body(-24, -32, 48, 64);
    p.setPen(QPen(QColor(40, 48, 70), 2));
    p.setBrush(hovered_ ? QColor(120, 150, 210) : QColor(90, 110, 150));
    p.drawRoundedRect(body, 7, 7);
    p.setBrush(QColor(220, 235, 250));
    p.drawRect(QRectF(-18, -26, 36, 30));
    p.setBrush(QColor(40, 48, 70));
    p.drawEllipse(QPointF(0, 17), 6, 6);
}

StatusPanels::StatusPanels(QWidget* parent) : QFrame(parent) {
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setIndent(3);
        widths_[i] = 50;
    }
    // Without this the mirror pass would move panels that relayout() has already mirrored.
    vd::contentsPlacedByItself(this); // the panels follow the direction in relayout()
    relayout();
}

void StatusPanels::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

// A width of 0 or less hides the panel but keeps its text; an index outside 0 to 9 is ignored.
void StatusPanels::setPanel(int index, const QString& text, int width) {
    if (index < 0 || index >= 10)
        return;
    panels_[static_cast<size_t>(index)]->setText(text);
    widths_[static_cast<size_t>(index)] = width;
    relayout();
}

QString StatusPanels::panelText(int index) const {
    return index >= 0 && index < 10 ? panels_[static_cast<size_t>(index)]->text() : QString();
}

int StatusPanels::panelWidth(int index) const {
    return index >= 0 && index < 10 ? widths_[static_cast<size_t>(index)] : 0;
}

void StatusPanels::relayout() {
    // The last panel takes the rest of the bar; panels past the right edge are clipped.
    size_t last = 0;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (widths_[i] > 0)
            last = i;
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        // A text longer than the design width (a translation) takes the room it needs.
        const QLabel* p = panels_[i];
        const int needed = p->fontMetrics().horizontalAdvance(p->text()) + 2 * p->indent() +
                           2 * p->frameWidth() + 2;
        const int shown = widths_[i] > 0 ? qMax(widths_[i], needed) : 0;
        // In a bar 300 wide, a last panel of 50 starting at 200 gets 100; right to left its edge
        // is 300 - 200 - 100 = 0.
        const int w = i == last ? qMax(shown, width() - x) : shown;
        // Right to left, the first panel stands at the right end.
        const int left = isRightToLeft() ? vd::mirroredLeft(width(), x, w) : x;
        panels_[i]->setGeometry(left, 0, w, height() > 0 ? height() : 20);
        panels_[i]->setVisible(widths_[i] > 0);
        x += shown;
    }
}

} // namespace vd
